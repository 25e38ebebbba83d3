// The executable's command line and its headless run.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "App/CommandLine.h"
#include "Platform/GLContext.h"
#include "Platform/Scene/Texture.h"

#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

// Tests the command line at two levels: App::ParseCommandLine is called directly with argument
// vectors, and the built program is run through RunZolvex or ZolvexProcess and judged by its exit
// status, its output and the files it leaves. Refused flags and scripts are expected to end with
// status 2, while a run that cannot write its trace, sound or pictures must fail and name the
// file. Traces, recordings and pictures are read back only after the process has ended, because
// their last parts may be written at the end.
TEST(CommandLine, BadFlagsAreRefusedWithTheUsage) {
    for (const char* args :
         {"--bogus", "--frames", "--frames 0", "--frames ten", "--dt -1", "--level 0", "--seed x", "--audio loud", "--screenshot",
          "--screenshot-at 2", "--screenshot a.png --screenshot-at -1", "--script", "--car 7", "--car -1", "--car",
          "--autoplay --bot fast", "--bot hold", "--report r.json", "--autoplay --report", "--analytics-url",
          "--analytics-url 127.0.0.1:8717/", "--analytics-url http://127.0.0.1:8717", "--analytics-url ftp://h/",
          "--analytics-url http:///", "--record-sound", "--record-sound s.wav", "--headless --record-sound s.wav --audio openal"}) {
        // The lambda cuts the case at single spaces, so one argument can't itself contain a space,
        // and two spaces in a row would produce an empty argument.
        App::ParseResult parsed = App::ParseCommandLine([&] {
            std::vector<std::string> v;
            std::string s(args);
            for (size_t p = 0; p != std::string::npos;) {
                size_t q = s.find(' ', p);
                // For the last word q is npos, which substr takes as "the rest"; p then becomes
                // npos and ends the loop. "--level 0" gives q = 7 and "--level", then p = 8 and
                // "0".
                v.push_back(s.substr(p, q == std::string::npos ? q : q - p));
                p = q == std::string::npos ? q : q + 1;
            }
            return v;
        }());
        EXPECT_FALSE(parsed.error.empty()) << args;
    }
    // One refused case goes through the real program, to tie the parser's error to the exit status
    // and to the printed usage.
    ZolvexRun run = RunZolvex("--frames ten");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("usage: zolvex"), std::string::npos);
    EXPECT_NE(run.output.find("--frames"), std::string::npos);
}

TEST(CommandLine, ScreenshotTimesPairWithFilesInOrder) {
    App::ParseResult parsed =
        App::ParseCommandLine({"--screenshot", "a.png", "--screenshot", "b.png", "--screenshot-at", "1.5", "--audio", "openal"});
    ASSERT_EQ(parsed.error, "");
    // Stops the test here on a wrong count, since the next lines index both elements.
    ASSERT_EQ(parsed.options.screenshots.size(), 2u);
    // Times pair with files by order, not by position on the line: the single time comes after
    // both files yet belongs to the first.
    EXPECT_EQ(parsed.options.screenshots[0].at, 1.5);
    EXPECT_FALSE(parsed.options.screenshots[1].at.has_value());  // after the last frame
    EXPECT_EQ(parsed.options.audio, App::AudioBackend::OpenAL);
}

TEST(CommandLine, FrameTimeIsCheckedAsTheFloatTheFramesRunOn) {
    // 1e-50 is above 0 as a double but 0 as a float: a run of races would never end.
    for (const char* dt : {"1e-50", "1e-4", "0", "-0.01", "nan", "inf", "1e300", "1.5", "0.01s", ""}) {
        // "1e-4" is positive but under the minimum, "0.01s" has text after a valid number, and
        // "nan" compares false with both limits, so a test for "too small or too large" alone
        // would let it through.
        App::ParseResult parsed = App::ParseCommandLine({"--dt", dt});
        EXPECT_NE(parsed.error.find("--dt needs a frame time in seconds from 0.001 to 1"), std::string::npos) << dt;
    }
    // Both ends of the range are accepted. The expected values are float literals: 0.02 as a
    // double differs from 0.02f, so the equality needs a value rounded to float.
    EXPECT_EQ(App::ParseCommandLine({"--dt", "0.001"}).options.dt, 0.001f);
    EXPECT_EQ(App::ParseCommandLine({"--dt", "1"}).options.dt, 1.f);
    EXPECT_EQ(App::ParseCommandLine({"--dt", "0.02"}).options.dt, 0.02f);
}

TEST(CommandLine, HelpAndVersion) {
    ZolvexRun help = RunZolvex("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--trace FILE"), std::string::npos);
    ZolvexRun version = RunZolvex("--version");
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix.
    EXPECT_EQ(version.output.rfind("zolvex ", 0), 0u);
}

TEST(CommandLine, HeadlessRunTracesTheSpineFromTheGivenLevel) {
    TempDir dir;
    std::string trace = dir.File("t.jsonl");
    ZolvexRun run = RunZolvex("--headless --frames 120 --level 31 --seed 3 --data-dir " + dir.File("data") + " --trace " + trace);
    ASSERT_EQ(run.status, 0) << run.output;
    TraceFile events(trace);
    std::vector<std::string> procedures;
    for (const TraceEvent& e : events.Named("procedure.enter")) procedures.push_back(e["name"]);
    // Comparing the whole list also fails on a repeated procedure or on one entered after the
    // menu.
    EXPECT_EQ(procedures,
              (std::vector<std::string>{"ProcedureLaunch", "ProcedurePreload", "ProcedureChangeScene", "ProcedureMenu"}));
    std::vector<TraceEvent> shows = events.Named("entity.show");
    ASSERT_FALSE(shows.empty());
    EXPECT_EQ(shows[0]["type"], 30001);
    // Frames and game time are stamped on every event.
    EXPECT_EQ(events.Events().back()["frame"], 120);
}

TEST(CommandLine, UnwritableTraceFileIsReported) {
    ZolvexRun run = RunZolvex("--headless --frames 1 --trace /nonexistent-dir/t.jsonl");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("/nonexistent-dir/t.jsonl"), std::string::npos);
}

TEST(CommandLine, TraceThatCannotBeWrittenFailsTheRunWithTheReason) {
    // /dev/full opens normally and refuses the data with "no space left", so this covers a failure
    // while writing, not one on opening.
    ZolvexRun run = RunZolvex("--headless --frames 600 --trace /dev/full");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write the trace file '/dev/full': No space left on device"), std::string::npos)
        << run.output;
    // The run stops once the trace fails instead of playing on unrecorded.
    EXPECT_EQ(run.output.find("ran 600 frames"), std::string::npos) << run.output;
}

TEST(CommandLine, SoundRecordingThatCannotBeWrittenFailsTheRunWithTheReason) {
    TempDir dir;
    // The first path fails when data is written, the second already on opening because its folder
    // doesn't exist.
    for (const auto& [file, reason] : std::vector<std::pair<std::string, std::string>>{
             {"/dev/full", "No space left on device"}, {dir.File("missing/s.wav"), "No such file or directory"}}) {
        ZolvexRun run = RunZolvex("--headless --frames 600 --data-dir " + dir.File("data") + " --record-sound " + file);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("cannot write the sound recording '" + file + "': " + reason), std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("ran 600 frames"), std::string::npos) << "played on unrecorded:\n" << run.output;
    }
}

TEST(CommandLine, SoundRecordingIsWrittenAsItGoesAndFinishedWhenTheRunIsStopped) {
    TempDir dir;
    const std::string wav = dir.File("s.wav");
    // A game-time bound far past the megabyte the test waits for.
    ZolvexProcess game({"--headless", "--frames", "1000000", "--data-dir", dir.File("data"), "--record-sound", wav},
                       dir.File("out.txt"));
    ASSERT_TRUE(game.Started());
    // Past a megabyte (six seconds of game time) the file is being written as the frames go.
    auto written = [&] {
        // The file may not exist at the first polls; the error_code overload then sets ec instead
        // of throwing. The size returned on failure is the largest possible value, so ec has to be
        // checked as well.
        std::error_code ec;
        const auto size = std::filesystem::file_size(wav, ec);
        return !ec && size >= (1u << 20);
    };
    while (game.Running() && !written()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait also ends when the game quits early, so the size is checked again.
    ASSERT_TRUE(written()) << "no megabyte of sound recorded";
    ZolvexRun run = game.Stop();
    ASSERT_EQ(run.status, 0) << run.output;
    long long frames = 0;
    const size_t ran = run.output.find("ran ");
    ASSERT_NE(ran, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + ran, "ran %lld frames", &frames), 1) << run.output;
    // 735 stereo 16-bit samples a frame, after the 44-byte header.
    ASSERT_GE(44 + frames * 735 * 4, 1 << 20) << "stopped before a megabyte was written";

    // The header's sizes are filled in, and the samples are the frames' game time.
    const std::string bytes = ReadFileBytes(wav);
    ASSERT_GE(bytes.size(), 44u);
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        // Reads little-endian, highest byte first. The cast to unsigned char keeps bytes from 0x80
        // up from being sign-extended: 44 AC 00 00 gives 44100.
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    // The size at offset 4 leaves out the 8 bytes up to its own end, the one at 40 the whole
    // header: a file of 1048576 bytes holds 1048568 and 1048532.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(u32(40), bytes.size() - 44);
    // Four bytes make one stereo sample, so 600 frames give 441000. The float 1.f / 60.f is
    // slightly above 1/60, which adds a sample after about 13000 frames; an exact 735 per frame
    // would not match a long run.
    EXPECT_EQ(static_cast<long long>(u32(40) / 4), std::llround(static_cast<double>(frames) * (1.f / 60.f) * 44100.0));
}

TEST(CommandLine, ScreenshotsThatCannotBeWrittenFailTheRunWithTheReason) {
    REQUIRE_GL();
    TempDir dir;
    std::filesystem::create_directories(dir.File("folder"));
    // All three reasons are expected from one run, so a picture that fails must not keep the later
    // ones from being tried.
    ZolvexRun run = RunZolvex("--headless --frames 2 --data-dir " + dir.File("data") + " --screenshot /dev/full --screenshot " +
                              dir.File("folder") + " --screenshot " + dir.File("missing/x.png"));
    EXPECT_EQ(run.status, 1) << run.output;
    for (const std::string& line :
         {std::string("'/dev/full': No space left on device"), "'" + dir.File("folder") + "': Is a directory",
          "'" + dir.File("missing/x.png") + "': No such file or directory"}) {
        EXPECT_NE(run.output.find("cannot write the picture " + line), std::string::npos) << line << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("  screenshot "), std::string::npos) << run.output;
}

TEST(CommandLine, HeadlessScreenshotsAreWrittenAtTheirTimesAndAtTheEnd) {
    REQUIRE_GL();
    TempDir dir;
    // At 1/60 second a frame, 150 frames last 2.5 seconds, so time 2 falls inside the run. It
    // pairs with menu.png; last.png has no time and is taken at the end.
    ZolvexRun run = RunZolvex("--headless --frames 150 --data-dir " + dir.File("data") + " --screenshot " + dir.File("menu.png") +
                              " --screenshot-at 2 --screenshot " + dir.File("last.png") + " --screenshot " +
                              dir.File("no/such/folder/x.png"));
    EXPECT_EQ(run.status, 1) << run.output;  // the third could not be written
    EXPECT_NE(run.output.find("x.png"), std::string::npos);
    for (const char* name : {"menu.png", "last.png"}) {
        std::string error;
        auto picture = Platform::LoadPngTexture(name, ReadFileBytes(dir.File(name)), error);
        ASSERT_TRUE(picture) << name << ": " << error << "\n" << run.output;
        EXPECT_EQ(picture->width(), 540);
        EXPECT_EQ(picture->height(), 960);
        // Samples every seventh pixel both ways, 78 x 138 points; a picture of one flat colour
        // would leave a single entry.
        std::set<uint32_t> colours;
        for (int y = 0; y < 960; y += 7)
            for (int x = 0; x < 540; x += 7) colours.insert(picture->GetPixel(x, y));
        EXPECT_GT(colours.size(), 40u) << name << " looks blank";
    }
}

TEST(CommandLine, ScriptFileErrorsStopTheRunWithTheLine) {
    TempDir dir;
    // The first line is well formed, so the reported number must be that of the failing line,
    // counted from 1.
    WriteFileBytes(dir.File("bad.txt"), "0.5 down 10 10\n1.0 fly\n");
    ZolvexRun run = RunZolvex("--headless --frames 2 --script " + dir.File("bad.txt"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("line 2"), std::string::npos) << run.output;
    std::filesystem::create_directories(dir.File("folder"));
    // Scripts that cannot be read: missing, a folder, a file whose read fails.
    for (auto [path, reason] : {std::pair<std::string, std::string>{dir.File("none.txt"), "No such file or directory"},
                                {dir.File("folder"), "it is a folder"},
                                {"/proc/self/mem", "Input/output error"}}) {
        // /proc/self/mem names the memory of the process that opens it, here the game: opening
        // works, but reading at address 0, which is not mapped, fails.
        ZolvexRun run = RunZolvex("--headless --frames 2 --script " + path);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("cannot read the script '" + path + "': " + reason), std::string::npos) << run.output;
    }
}
