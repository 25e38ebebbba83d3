/*
 * Checks the OpenAL audio device by the sound it produces. Most tests use a loopback device: they
 * set voices up, render a stretch of samples and look at play positions, loudness and the number
 * of sources and buffers in use. Time there advances by rendering, so results do not depend on the
 * machine's speed. The last test needs a device that mixes in real time, so it starts this binary
 * again as a child process that records to a WAV file, then examines the recording.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioDecode.h"
#include "Platform/Audio/OpenALAudioDevice.h"
#include "Platform/Core/Log.h"

#include "AudioTestFiles.h"
#include "AwaitOutside.h"
#include "TempDir.h"

// POSIX leaves it to the program to declare this variable; the recording test copies the
// environment from it.
extern char** environ;

namespace Platform {
namespace {

using namespace AudioTestFiles;

/// A 16-bit WAV clip of a sine tone (amplitude 0 gives silence) at 22050 Hz.
std::shared_ptr<AudioClip> ToneClip(const std::string& name, float seconds, float amplitude = 0.5f, uint16_t channels = 1) {
    // The clip's own rate, separate from the mixing rate of the same name declared further down.
    constexpr uint32_t kRate = 22050;
    // The fraction is cut off, so a clip can be a little shorter than asked: 0.15 s gives 3307
    // frames, not 3307.5. Tests therefore compare with the clip's length() or allow some slack.
    const auto frames = static_cast<uint32_t>(seconds * kRate);
    std::string bytes = Wav(frames, kRate, channels);
    for (uint32_t i = 0; i < frames * channels; ++i) {
        // Integer division gives both samples of a stereo frame the same phase: with two channels,
        // i = 2 and i = 3 both belong to frame 1.
        const double phase = 2.0 * std::numbers::pi * 440.0 * (i / channels) / kRate;
        const auto v = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(phase)));
        // Samples start behind a 44-byte header and are little-endian, low byte first: sample 3
        // fills bytes 50 and 51.
        bytes[44 + 2 * i] = static_cast<char>(v & 0xFF);
        bytes[45 + 2 * i] = static_cast<char>((v >> 8) & 0xFF);
    }
    std::string error;
    auto clip = LoadWavClip(name, std::move(bytes), error);
    // ASSERT cannot be used in a function that returns a value, so a failed load is reported here
    // and null goes back to the caller.
    EXPECT_TRUE(clip) << error;
    return clip;
}


constexpr int kRate = OpenALAudioDevice::kLoopbackFrequency;

// Rounds because seconds times rate can land just below the whole number meant, and a plain cast
// would then lose a frame.
int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

/// Interleaved stereo samples and where in them sound is heard.
struct Rendered {
    // Left and right alternate, so frame i is at 2 * i and 2 * i + 1.
    std::vector<int16_t> samples;

    int64_t FrameCount() const { return static_cast<int64_t>(samples.size() / 2); }
    // The loudest sample of either channel in frames [from, to). `to` may lie past the end and is
    // clamped; `from` must not be negative. An empty range gives 0.
    int Peak(int64_t from, int64_t to) const {
        int peak = 0;
        for (int64_t i = from * 2; i < std::min<int64_t>(to, FrameCount()) * 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak;
    }
    /// Seconds from the start to just after the last frame louder than `level`; 0 for silence.
    double SoundEnd(int level = 300) const {
        // Searches backwards, so the first loud frame met is the last one in time. A tone that
        // ends close to a zero crossing reads a few frames short, which is why callers compare
        // with slack.
        for (int64_t i = FrameCount() - 1; i >= 0; --i)
            if (Peak(i, i + 1) > level) return static_cast<double>(i + 1) / kRate;
        return 0.0;
    }
    void Append(const Rendered& more) { samples.insert(samples.end(), more.samples.begin(), more.samples.end()); }
};

// A loopback device: nothing moves until the test renders samples, so every position below is
// an exact count of frames mixed. (The mixer dithers its 16-bit output: silence reads as at most
// a step or two either side of 0.)
class OpenALAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mixer reads its drivers once per process: an output device opened here plays nowhere.
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string error;
        device = OpenALAudioDevice::OpenLoopback(error);
        ASSERT_TRUE(device) << error;
    }

    // The voice is left idle, so a test can set loop, pitch or position before Play.
    VoiceId VoiceWith(const std::shared_ptr<AudioClip>& clip) {
        VoiceId voice = device->CreateVoice();
        device->SetClip(voice, clip);
        return voice;
    }
    /// Mixes the next `seconds` of sound.
    Rendered Render(double seconds) {
        // Render counts frames while the buffer counts samples, hence twice as many elements as
        // frames.
        Rendered out;
        out.samples.resize(static_cast<size_t>(Frames(seconds)) * 2);
        device->Render(out.samples.data(), Frames(seconds));
        return out;
    }

    // Released when the fixture is destroyed after each test. Since just one device may be open at
    // a time, a reference kept longer would make the next SetUp fail.
    std::shared_ptr<OpenALAudioDevice> device;
};

// Positions are read back through the mixer's offsets, good to a few of its frames.
constexpr float kSlack = 0.002f;
// A voice stopped or paused fades out over the mixer's next few frames (under a millisecond).
const int kFadeFrames = Frames(0.001);

TEST_F(OpenALAudioDeviceTest, AVoicePlaysItsClipForItsLengthOfRenderedSamples) {
    auto clip = ToneClip("tone.wav", 0.15f);
    VoiceId voice = VoiceWith(clip);
    device->Play(voice, 0.f);
    EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_EQ(device->SourceCount(), 1u);
    // A full second of game time, far longer than the clip, must not move a voice whose clock is
    // the mixer.
    device->Update(1.f);
    EXPECT_EQ(device->GetTime(voice), 0.f) << "moved on without mixing";

    Rendered heard = Render(0.1);
    EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_NEAR(device->GetTime(voice), 0.1f, kSlack);
    heard.Append(Render(0.045));
    EXPECT_TRUE(device->IsPlaying(voice)) << "ended before its length";
    heard.Append(Render(0.1));
    EXPECT_FALSE(device->IsPlaying(voice)) << "a non-looping clip never ends";
    EXPECT_EQ(device->GetTime(voice), 0.f);
    // One cycle at 440 Hz takes about 2.3 ms and first peaks after about 0.6 ms, so 2 ms is enough
    // to catch a peak.
    EXPECT_GT(heard.Peak(0, Frames(0.002)), 300) << "sounds from the first frames";
    EXPECT_NEAR(heard.SoundEnd(), clip->length(), kSlack) << "sounds for its length, then silence";
    // An Update comes before the count, as a voice that ran out by itself has to have returned its
    // source by then. The buffer remains because the clip is still alive.
    device->Update(0.016f);
    EXPECT_EQ(device->SourceCount(), 0u) << "an ended voice keeps its source";
    EXPECT_EQ(device->BufferCount(), 1u);

    // Unknown voices are ignored.
    device->Play(999, 0.f);
    device->SetTime(999, 1.f);
    device->DestroyVoice(999);
    EXPECT_FALSE(device->IsPlaying(999));
    EXPECT_EQ(device->GetTime(999), 0.f);
}

TEST_F(OpenALAudioDeviceTest, LoopingVoiceWrapsUntilStopped) {
    auto clip = ToneClip("loop.wav", 0.05f);
    VoiceId voice = VoiceWith(clip);
    device->SetLoop(voice, true);
    device->Play(voice, 0.f);
    Rendered heard = Render(0.12);
    device->Update(0.016f);
    EXPECT_TRUE(device->IsPlaying(voice));
    // Two rounds of about 0.05 s take up 0.1 of the 0.12 s rendered, leaving a position near 0.02
    // s.
    EXPECT_NEAR(device->GetTime(voice), 0.12f - 2 * clip->length(), kSlack) << "twice round and on";
    EXPECT_NEAR(heard.SoundEnd(), 0.12, kSlack) << "sounds throughout";
    device->Stop(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
    EXPECT_EQ(device->GetTime(voice), 0.f);
    // No Update in between: Stop hands the source back at once.
    EXPECT_EQ(device->SourceCount(), 0u);
    EXPECT_LE(Render(0.05).Peak(kFadeFrames, Frames(0.05)), 2) << "sounds after it stopped";
}

TEST_F(OpenALAudioDeviceTest, OffsetPauseResumeAndSeek) {
    VoiceId voice = VoiceWith(ToneClip("long.wav", 2.f));
    device->Play(voice, 0.5f);
    EXPECT_NEAR(device->GetTime(voice), 0.5f, kSlack);
    Render(0.1);
    EXPECT_NEAR(device->GetTime(voice), 0.6f, kSlack);
    device->Pause(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
    // Measured rather than taken as 0.6, so the exact comparison during the pause and the check
    // after Resume do not carry the slack of the earlier steps.
    const float held = device->GetTime(voice);
    Rendered paused = Render(0.1);
    EXPECT_EQ(device->GetTime(voice), held) << "a paused voice moves on";
    EXPECT_LE(paused.Peak(kFadeFrames, Frames(0.1)), 2) << "a paused voice sounds";
    device->Resume(voice);
    EXPECT_TRUE(device->IsPlaying(voice));
    Render(0.1);
    EXPECT_NEAR(device->GetTime(voice), held + 0.1f, kSlack);
    device->SetTime(voice, 0.1f);
    EXPECT_NEAR(device->GetTime(voice), 0.1f, kSlack);
    // Playing again restarts from the new offset; an offset past the end plays the last frame.
    device->Play(voice, 1.5f);
    EXPECT_NEAR(device->GetTime(voice), 1.5f, kSlack);
    device->Play(voice, 5.f);
    EXPECT_TRUE(device->IsPlaying(voice));
    // The voice counts as playing until something is mixed; 10 ms is more than the one frame that
    // is left.
    Render(0.01);
    EXPECT_FALSE(device->IsPlaying(voice));
}

TEST_F(OpenALAudioDeviceTest, OnlySoundingVoicesHoldSources) {
    auto clip = ToneClip("blip.wav", 0.5f);
    // Five times the 600 voices that use up the mixer's sources below, so a source lost by each
    // DestroyVoice would soon show.
    for (int i = 0; i < 3000; ++i) {
        VoiceId voice = VoiceWith(clip);
        device->Play(voice, 0.f);
        device->DestroyVoice(voice);
    }
    EXPECT_EQ(device->SourceCount(), 0u);
    EXPECT_EQ(device->BufferCount(), 1u) << "every voice of a clip shares one buffer";

    // More voices than the mixer has sources: the rest play silently, with one warning.
    LogCapture cap;
    std::vector<VoiceId> voices;
    for (int i = 0; i < 600; ++i) voices.push_back(VoiceWith(clip));
    EXPECT_EQ(device->SourceCount(), 0u) << "idle voices hold sources";
    for (VoiceId voice : voices) device->Play(voice, 0.f);
    // A voice that got no source still reports that it plays, so IsPlaying does not tell whether
    // it can be heard.
    for (VoiceId voice : voices) EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_LT(device->SourceCount(), 600u);
    // Counts across the whole run of Play calls: the warning is not repeated for each voice left
    // without a source.
    EXPECT_EQ(cap.Count(LogLevel::Warn), 1u);
    EXPECT_TRUE(cap.Contains("no source left"));
    for (VoiceId voice : voices) device->Stop(voice);
    EXPECT_EQ(device->SourceCount(), 0u);
    device->Play(voices[599], 0.f);
    EXPECT_EQ(device->SourceCount(), 1u) << "stopped voices' sources are not reused";
}

TEST_F(OpenALAudioDeviceTest, UndecodableClipWarnsOnceAndKeepsTimeInGameTime) {
    std::string error;
    auto clip = LoadOggClip("Sounds/fake.ogg", Ogg(22050), error);  // 0.5 s by its header, no real Vorbis inside
    ASSERT_TRUE(clip) << error;
    LogCapture cap;
    // Both voices share the clip, and the warning is per clip: two plays and the later Preload
    // give one in total.
    VoiceId first = VoiceWith(clip), second = VoiceWith(clip);
    device->SetPitch(second, 2.f);
    device->Play(first, 0.f);
    device->Play(second, 0.f);
    EXPECT_EQ(cap.Count(LogLevel::Warn), 1u);
    EXPECT_TRUE(cap.Contains({"Sounds/fake.ogg", "plays silently"}));
    EXPECT_EQ(device->SourceCount(), 0u);
    // With no sound to mix, Update moves these voices. In 0.3 s the first reaches 0.3 of its 0.5
    // s, while the second at pitch 2 covers 0.6 s and is over.
    device->Update(0.3f);
    EXPECT_TRUE(device->IsPlaying(first));
    EXPECT_FALSE(device->IsPlaying(second)) << "pitch 2 runs out in half the time";
    EXPECT_FLOAT_EQ(device->GetTime(first), 0.3f);
    device->Update(0.3f);
    EXPECT_FALSE(device->IsPlaying(first));
    device->SetLoop(first, true);
    device->Play(first, 0.f);
    // 1.2 s over a 0.5 s loop is two full rounds and 0.2 s more; a step longer than the clip has
    // to wrap more than once.
    device->Update(1.2f);
    EXPECT_TRUE(device->IsPlaying(first));
    EXPECT_NEAR(device->GetTime(first), 0.2f, 1e-4f);
    EXPECT_FALSE(device->Preload(clip));
    EXPECT_EQ(cap.Count(LogLevel::Warn), 1u);
}

TEST_F(OpenALAudioDeviceTest, ABufferGoesAfterItsClipDies) {
    // Made outside the block so that the voice outlives the clip it played.
    VoiceId voice = device->CreateVoice();
    {
        auto first = ToneClip("a.wav", 0.1f);
        device->SetClip(voice, first);
        device->Play(voice, 0.f);
        EXPECT_EQ(device->BufferCount(), 1u);
        // Makes the voice let go of its clip while playing, which leaves `first` as the last
        // holder: the clip dies at the closing brace. Were its buffer kept, the count after the
        // Preload below would be 2.
        device->SetClip(voice, nullptr);
    }
    auto second = ToneClip("b.wav", 0.1f);
    EXPECT_TRUE(device->Preload(second));
    EXPECT_EQ(device->BufferCount(), 1u);
}

TEST_F(OpenALAudioDeviceTest, OneDeviceAtATime) {
    std::string error;
    // The fixture's loopback device is still open, and it blocks an output device as well as a
    // second loopback.
    EXPECT_FALSE(OpenALAudioDevice::Open(error));
    EXPECT_NE(error.find("open already"), std::string::npos) << error;
    // Emptied so that the next check cannot pass on the message left by the first attempt.
    error.clear();
    EXPECT_FALSE(OpenALAudioDevice::OpenLoopback(error));
    EXPECT_NE(error.find("open already"), std::string::npos) << error;
    device.reset();
    auto output = OpenALAudioDevice::Open(error);
    ASSERT_TRUE(output) << error;
    EXPECT_FALSE(output->IsLoopback());
}

// Which side each stretch of sound is on: 'L', 'R' or '?' per run of loud 10 ms blocks.
std::string LoudStretches(const std::vector<int16_t>& samples, int frequency) {
    // 441 frames at 44100 Hz. A last block that is not full is left out.
    const int block = frequency / 100;
    const auto frames = static_cast<int64_t>(samples.size() / 2);
    std::string sides;
    // Energy of the current stretch, summed over its loud blocks and cleared by the first quiet
    // one.
    double left = 0, right = 0;
    bool inSound = false;
    for (int64_t start = 0; start + block <= frames; start += block) {
        double l = 0, r = 0;
        for (int64_t i = start; i < start + block; ++i) {
            l += std::pow(samples[i * 2], 2.0);
            r += std::pow(samples[i * 2 + 1], 2.0);
        }
        // Root mean square of the louder side, so a tone heard on one side alone still counts as
        // loud.
        const bool loud = std::sqrt(std::max(l, r) / block) > 1000.0;
        if (loud) left += l, right += r;
        // A side wins with more than four times the other's energy, which is twice the amplitude.
        // This has to run before the sums are cleared on the next line.
        if (inSound && !loud) sides += right > 4 * left ? 'R' : left > 4 * right ? 'L' : '?';
        if (!loud) left = right = 0;
        inSound = loud;
    }
    // A stretch that no silence closed gets no letter, so a recording cut off in the middle of its
    // tone cannot pass for a complete one.
    if (inSound) sides += '+';  // still sounding at the end
    return sides;
}

TEST_F(OpenALAudioDeviceTest, PlacesSoundAroundTheListener) {
    auto tone = ToneClip("tone.wav", 0.25f);
    VoiceId voice = VoiceWith(tone);
    Rendered heard;
    // The tone lasts 0.25 s of the 0.4 s rendered; the quiet rest separates it from the next play,
    // giving one letter for each audible play.
    auto playThenSilence = [&] {
        device->Play(voice, 0.f);
        heard.Append(Render(0.4));
        EXPECT_FALSE(device->IsPlaying(voice));
    };
    // Position, forward and up. Looking along +z with +y up, +x is on the right.
    device->SetListener({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 1.f, 0.f});
    device->SetSpatialBlend(voice, 1.f);
    device->SetPosition(voice, {3.f, 0.f, 0.f});
    playThenSilence();
    device->SetListener({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, {0.f, 1.f, 0.f});
    playThenSilence();
    device->SetListener({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f});  // facing +x, +z is on the left
    device->SetPosition(voice, {0.f, 0.f, 3.f});
    playThenSilence();
    // At blend 0 the position no longer counts: the voice still sits on the listener's left, yet
    // the pan sends it right.
    device->SetSpatialBlend(voice, 0.f);
    device->SetPanStereo(voice, 1.f);
    playThenSilence();
    device->SetSpatialBlend(voice, 1.f);
    // The voice is 3 units away, beyond this limit, so the fifth play is silent and adds no letter
    // to the four expected.
    device->SetMaxDistance(voice, 2.5f);
    playThenSilence();
    EXPECT_EQ(LoudStretches(heard.samples, kRate), "RLLR")
        << "placed right, listener turned round, sound at +z, flat panned right, out of reach";
}

// The mixer reads its configuration once per process, so the real-time recording runs in a child
// process of its own: this test binary again, filtered to this test, with the marker variable set.
constexpr const char* kWaveChild = "ZOLVEX_TEST_WAVE_CHILD";

// In the child, on an output device mixing in real time: a tone placed right plays to its end by
// the mixer's own clock and gives its source back, then silence.
void PlayWaveScript() {
    std::string error;
    auto device = OpenALAudioDevice::Open(error);
    ASSERT_TRUE(device) << error;
    ASSERT_FALSE(device->IsLoopback());
    VoiceId voice = device->CreateVoice(), silence = device->CreateVoice();
    device->SetClip(voice, ToneClip("tone.wav", 0.25f));
    // Amplitude 0 gives a clip of pure silence. Played after the tone, it keeps the recording
    // going, so the tone's stretch is closed by quiet blocks instead of ending in "+".
    device->SetClip(silence, ToneClip("gap.wav", 0.15f, 0.f));
    device->SetSpatialBlend(voice, 1.f);
    device->SetPosition(voice, {3.f, 0.f, 0.f});
    device->Play(voice, 0.f);
    EXPECT_TRUE(AwaitOutside([&] { return device->GetTime(voice) > 0.f; })) << "the play position never moves";
    EXPECT_TRUE(AwaitOutside([&] { return !device->IsPlaying(voice); })) << "a non-looping clip never ends";
    device->Update(0.016f);
    EXPECT_EQ(device->SourceCount(), 0u) << "an ended voice keeps its source";
    device->Play(silence, 0.f);
    EXPECT_TRUE(AwaitOutside([&] { return !device->IsPlaying(silence); }));
}

// Runs in two roles. With the marker variable set it is the child and just plays the script;
// otherwise it is the parent, which writes the mixer's configuration, starts the child, waits for
// it and checks the file it recorded.
TEST(OpenALAudioDeviceWave, AnOutputDevicePlaysInRealTimeAndTheWaveDriverRecordsIt) {
    if (getenv(kWaveChild)) {
        PlayWaveScript();
        return;
    }
    TempDir dir;
    const std::string wav = dir.File("out.wav"), log = dir.File("child.log"), conf = dir.File("alsoft.conf");
    WriteFileBytes(conf,
                   "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\nhrtf=false\n"
                   "[wave]\nfile=" +
                       wav + "\n");

    // The parent's ALSOFT_ variables are dropped: the fixture sets ALSOFT_DRIVERS to "null", which
    // would take precedence over the wave driver named in the configuration file.
    std::vector<std::string> env = {std::string(kWaveChild) + "=1", "ALSOFT_CONF=" + conf};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("ALSOFT_", 0) != 0 && entry.rfind(kWaveChild, 0) != 0) env.push_back(entry);
    }
    // Holds pointers into the strings of `env`, which must stay unchanged until the spawn. The
    // list ends with a null pointer, as exec requires.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Linux's link to the running executable, so the child is this same binary wherever it was
    // built.
    std::string self = "/proc/self/exe",
                filter = "--gtest_filter=OpenALAudioDeviceWave.AnOutputDevicePlaysInRealTimeAndTheWaveDriverRecordsIt";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Order matters: standard output is first opened on the log, then standard error is made a
    // copy of it, so both end up in one file.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    // posix_spawn returns the error number itself, with 0 for success.
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << "cannot start the recording process";
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended, which
    // also collects its status.
    const bool finished = AwaitOutside([&] { return waitpid(child, &status, WNOHANG) == child; });
    // A hanging child is killed and then waited for, so it does not remain as a zombie and has
    // stopped writing when the log is read.
    if (!finished) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(finished) << "the recording process hangs:\n" << ReadFileBytes(log);
    const std::string childLog = ReadFileBytes(log);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << childLog;
    // A skipped test also exits with 0, so the log is the one place where the child's skip shows;
    // it is passed on as a skip here.
    if (childLog.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << childLog;

    std::string error;
    auto clip = LoadWavClip("out.wav", ReadFileBytes(wav), error);
    ASSERT_TRUE(clip) << error << "\n" << childLog;
    DecodedAudio pcm;
    ASSERT_TRUE(DecodeAudioClip(*clip, pcm, error)) << error;
    ASSERT_EQ(pcm.channels, 2);
    EXPECT_EQ(LoudStretches(pcm.samples, pcm.frequency), "R") << "the tone placed right, then silence";
}

}  // namespace
}  // namespace Platform
