// The testers' on-screen log console in whole runs of the executable: switched on for the run
// (--log-view) or by the analytics service's remote configuration, opened, cleared and opened
// again by taps on its buttons, and drawn over the race.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/GLContext.h"
#include "Platform/Scene/Texture.h"

#include "AnalyticsServer.h"
#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

namespace {

// Opens the list, clears it, hides it and opens it again, during the race the bot drives.
constexpr const char* kScript =
    "3.0 click BtnShow\n"
    "5.0 click BtnClear\n"
    "5.5 click BtnHide\n"
    "6.0 click BtnShow\n";

// The same once the console's buttons show: a console the analytics service switches on comes
// with its answer to the log-in, in wall-clock time.
constexpr const char* kScriptOnceSwitchedOn =
    "0.1 wait BtnShow\n"
    "3.0 click BtnShow\n"
    "5.0 click BtnClear\n"
    "5.5 click BtnHide\n"
    "6.0 click BtnShow\n";

struct ConsoleRun {
    ZolvexRun run;
    std::vector<TraceEvent> events;
    std::string screenshot;
};

ConsoleRun RunWithConsole(const TempDir& dir, const std::string& args) {
    WriteFileBytes(dir.File("console.txt"), kScript);
    ConsoleRun result;
    result.screenshot = dir.File("race.png");
    std::string trace = dir.File("t.jsonl");
    result.run =
        RunZolvex("--headless --autoplay --frames 480 --data-dir " + dir.File("data") + " --trace " + trace + " --script " +
                  dir.File("console.txt") + " --screenshot " + result.screenshot + " --screenshot-at 4.5 " + args);
    result.events = TraceFile(trace).Events();
    return result;
}

size_t IndexOf(const std::vector<TraceEvent>& events, const std::string& name, size_t from = 0) {
    for (size_t i = from; i < events.size(); ++i)
        if (events[i]["event"] == name) return i;
    return events.size();
}

/// The run of kScriptOnceSwitchedOn, from its start until the console was shown the second time.
ConsoleRun RunUntilShownAgain(const TempDir& dir, const std::vector<std::string>& args) {
    WriteFileBytes(dir.File("console.txt"), kScriptOnceSwitchedOn);
    ConsoleRun result;
    std::string trace = dir.File("t.jsonl");
    std::vector<std::string> all = {"--headless",     "--autoplay", "--frames", "1000000",  "--data-dir",
                                    dir.File("data"), "--trace",    trace,      "--script", dir.File("console.txt")};
    all.insert(all.end(), args.begin(), args.end());
    ZolvexProcess game(all, dir.File("out.txt"));
    TraceFollower live(trace);
    bool shownAgain = live.WaitFor(
        [&] {
            size_t first = IndexOf(live.Events(), "logview.show");
            return first < live.Events().size() && IndexOf(live.Events(), "logview.show", first + 1) < live.Events().size();
        },
        [&] { return game.Running(); });
    result.run = game.Stop();
    EXPECT_TRUE(shownAgain) << "the console was not shown twice: " << result.run.output;
    result.events = TraceFile(trace).Events();
    return result;
}

/// The "logview.entry" texts and the "vx.log" messages between events `from` and `to`.
struct Window {
    std::vector<std::string> entries, logged;
};
Window Between(const std::vector<TraceEvent>& events, size_t from, size_t to) {
    Window w;
    for (size_t i = from; i < to && i < events.size(); ++i) {
        if (events[i]["event"] == "logview.entry") w.entries.push_back(events[i].value("text", ""));
        if (events[i]["event"] == "vx.log") w.logged.push_back(events[i].value("message", ""));
    }
    return w;
}

/// "show" brings up every services line so far, start-up first and in order; after "clear"
/// the console holds only what was logged after it, and the second "show" brings nothing old.
void ExpectStartUpThenNothingOld(const ConsoleRun& r) {
    ASSERT_EQ(r.run.status, 0) << r.run.output;
    const auto& events = r.events;
    size_t show = IndexOf(events, "logview.show");
    size_t clear = IndexOf(events, "logview.clear");
    size_t again = IndexOf(events, "logview.show", show + 1);
    ASSERT_LT(show, clear);
    ASSERT_LT(clear, again);
    ASSERT_LT(again, events.size());
    EXPECT_GT(events[show]["pending"].get<int>(), 3) << "the start-up lines waited for the list";
    EXPECT_TRUE(Between(events, 0, show).entries.empty()) << "nothing is shown before 'show'";

    Window opened = Between(events, 0, clear);
    ASSERT_FALSE(opened.logged.empty());
    EXPECT_EQ(opened.logged.front(), "Vx广告组件， 版本：2.2.6 init");
    EXPECT_EQ(opened.entries, opened.logged) << "every line up to the clear, start-up first, in order";

    Window after = Between(events, clear, events.size());
    EXPECT_EQ(events[again]["pending"], after.logged.size() - Between(events, again, events.size()).logged.size())
        << "the lines logged while the list was hidden after the clear, and no others";
    EXPECT_EQ(after.entries, after.logged) << "after the clear, only what came after it";
}

/// The screenshot shows the console's dark list over the race.
void ExpectConsoleOverTheRace(const std::string& path) {
    std::string error;
    auto picture = Platform::LoadPngTexture("race.png", ReadFileBytes(path), error);
    ASSERT_TRUE(picture) << error;
    auto luminance = [&](int x0, int y0, int x1, int y1) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; y += 3)
            for (int x = x0; x < x1; x += 3, ++n) {
                uint32_t p = picture->GetPixel(x, y);
                sum += 0.3 * (p >> 24) + 0.59 * ((p >> 16) & 0xFF) + 0.11 * ((p >> 8) & 0xFF);
            }
        return sum / n;
    };
    // The right of the list (rows from the top): its backing; the bottom: the race's road and HUD.
    EXPECT_LT(luminance(450, 140, 515, 540), 70.0) << "the list's backing darkens the race";
    EXPECT_GT(luminance(20, 700, 520, 940), 70.0) << "the race goes on below it";
}

}  // namespace

TEST(LogConsoleRun, SwitchedOnForTheRunItShowsTheStartUpInOrderAndClearLeavesNothingOld) {
    TempDir dir;
    ConsoleRun r = RunWithConsole(dir, "--log-view");
    ExpectStartUpThenNothingOld(r);
    EXPECT_NE(r.run.output.find("race at level 1 started"), std::string::npos) << r.run.output;
    if (TestGL::SharedWindow()) ExpectConsoleOverTheRace(r.screenshot);

    TempDir off;
    ConsoleRun plain = RunWithConsole(off, "");
    EXPECT_EQ(IndexOf(plain.events, "logview.show"), plain.events.size()) << "no console unless switched on";
}

TEST(LogConsoleRun, SwitchedOnByTheAnalyticsServiceItShowsTheStartUpInOrder) {
    TempDir dir;
    nlohmann::ordered_json configs =
        nlohmann::ordered_json::parse(ReadFileBytes(std::string(ZOLVEX_SOURCE_DIR) + "/Assets/VxConfig/configs.json"));
    nlohmann::ordered_json appData = configs["test"];
    appData["is_show_log_view"] = true;
    WriteFileBytes(dir.File("app_data.json"), appData.dump());
    AnalyticsServer service({"--app-data", dir.File("app_data.json")});
    ASSERT_TRUE(service.Running()) << service.Output();

    ConsoleRun r = RunUntilShownAgain(dir, {"--host", "other", "--analytics-url", service.BaseUrl()});
    ExpectStartUpThenNothingOld(r);
}
