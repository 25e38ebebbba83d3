/*
 * Checks the OpenAL device from inside and by its sound. Most tests open it on the mixer's null
 * output and follow voices through their play position, their playing state and the counts of
 * sources and buffers; the mixer runs on its own clock, so they wait in real time. A clip that
 * cannot be decoded moves only by the seconds given to Update. The last test starts this binary
 * again as a child that records to a WAV file, then reads from the file which side each tone came
 * from. A process can have one device open at a time, so each test must let go of its own before
 * the next begins.
 */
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
#include "TempDir.h"

// POSIX leaves the declaration of environ to the program; the recording test builds the child's
// environment from it.
extern char** environ;

namespace Platform {
namespace {

using namespace AudioTestFiles;
using Clock = std::chrono::steady_clock;

/// A 16-bit WAV clip of a sine tone (amplitude 0 gives silence) at 22050 Hz.
std::shared_ptr<AudioClip> ToneClip(const std::string& name, float seconds, float amplitude = 0.5f, uint16_t channels = 1) {
    constexpr uint32_t kRate = 22050;
    // The fraction is cut off: 0.05 s gives 1102 frames, not 1102.5, so a clip can be slightly
    // shorter than asked.
    const auto frames = static_cast<uint32_t>(seconds * kRate);
    std::string bytes = Wav(frames, kRate, channels);
    for (uint32_t i = 0; i < frames * channels; ++i) {
        // i counts samples over all channels, and the whole-number division i / channels gives the
        // frame, so every channel of a frame gets the same value.
        const double phase = 2.0 * std::numbers::pi * 440.0 * (i / channels) / kRate;
        const auto v = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(phase)));
        // The samples follow a 44-byte header as 16-bit values, low byte first, so sample i fills
        // bytes 44 + 2i and 45 + 2i.
        bytes[44 + 2 * i] = static_cast<char>(v & 0xFF);
        bytes[45 + 2 * i] = static_cast<char>((v >> 8) & 0xFF);
    }
    std::string error;
    auto clip = LoadWavClip(name, std::move(bytes), error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

/// Polls `done` until it holds or `seconds` of real time pass.
bool WaitFor(const std::function<bool()>& done, double seconds = 5.0) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A device on the mixer's null output, which mixes in real time and plays nowhere.
class OpenALAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the device opens, because the mixer reads it with its configuration.
        // It stays set for the rest of the process, which is why the recording test keeps it from
        // its child.
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string error;
        device = OpenALAudioDevice::Open(error);
        // Skipping in SetUp also skips the test body, so the tests can use `device` without
        // checking it.
        if (!device) GTEST_SKIP() << "no OpenAL device: " << error;
    }

    VoiceId VoiceWith(const std::shared_ptr<AudioClip>& clip) {
        VoiceId voice = device->CreateVoice();
        device->SetClip(voice, clip);
        return voice;
    }

    // GoogleTest makes a new fixture for each test, and this share goes with it. A test that kept
    // another share would leave the device open and the next Open would fail.
    std::shared_ptr<OpenALAudioDevice> device;
};

TEST_F(OpenALAudioDeviceTest, AVoicePlaysItsClipToTheEndInRealTime) {
    auto clip = ToneClip("tone.wav", 0.15f);
    VoiceId voice = VoiceWith(clip);
    // Taken before Play, so the time measured below cannot come out shorter than the playback
    // itself.
    const auto start = Clock::now();
    device->Play(voice, 0.f);
    EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_EQ(device->SourceCount(), 1u);
    ASSERT_TRUE(WaitFor([&] { return device->GetTime(voice) > 0.f; })) << "the play position never moves";
    EXPECT_LT(device->GetTime(voice), 0.15f);
    ASSERT_TRUE(WaitFor([&] { return !device->IsPlaying(voice); })) << "a non-looping clip never ends";
    // 0.1 leaves some margin under the clip's 0.15 s, yet still catches a voice that ends at once.
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 0.1) << "ended before its length";
    EXPECT_EQ(device->GetTime(voice), 0.f);
    // By the end of this Update the ended voice must have given its source back. The buffer stays,
    // since `clip` is still alive.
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
    VoiceId voice = VoiceWith(ToneClip("loop.wav", 0.05f));
    device->SetLoop(voice, true);
    device->Play(voice, 0.f);
    float last = 0.f;
    bool wrapped = false;
    ASSERT_TRUE(WaitFor([&] {
        const float now = device->GetTime(voice);
        // While the clip runs the position only grows, so the first reading below the one before
        // it marks a new round.
        wrapped = wrapped || now < last;
        last = now;
        return wrapped;
    })) << "a looping clip never starts over";
    // An Update after the wrap must not take the start of a new round for the end of the voice.
    device->Update(0.016f);
    EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_LT(device->GetTime(voice), 0.05f);
    device->Stop(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
    EXPECT_EQ(device->GetTime(voice), 0.f);
    // Unlike a voice that runs out, a stopped one is checked with no Update in between: Stop gives
    // the source back itself.
    EXPECT_EQ(device->SourceCount(), 0u);
}

TEST_F(OpenALAudioDeviceTest, OffsetPauseResumeAndSeek) {
    VoiceId voice = VoiceWith(ToneClip("long.wav", 2.f));
    device->Play(voice, 0.5f);
    EXPECT_GE(device->GetTime(voice), 0.5f);
    device->Pause(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
    const float held = device->GetTime(voice);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Equality is exact on purpose: a voice still running would have moved by about 0.03 s during
    // the sleep.
    EXPECT_EQ(device->GetTime(voice), held) << "a paused voice moves on";
    device->Resume(voice);
    EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_TRUE(WaitFor([&] { return device->GetTime(voice) > held; }));
    // This seeks backwards on a playing voice, from beyond 0.5. The upper limit below proves the
    // jump and leaves 0.4 s for a slow machine.
    device->SetTime(voice, 0.1f);
    EXPECT_GE(device->GetTime(voice), 0.1f);
    EXPECT_LT(device->GetTime(voice), 0.5f);
    // Playing again restarts from the new offset; an offset past the end plays the last frame.
    device->Play(voice, 1.5f);
    EXPECT_GE(device->GetTime(voice), 1.5f);
    // The clip lasts 2 s, so 5 is past its end; the voice must still finish by itself.
    device->Play(voice, 5.f);
    EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(voice); }));
}

TEST_F(OpenALAudioDeviceTest, OnlySoundingVoicesHoldSources) {
    auto clip = ToneClip("blip.wav", 0.5f);
    // Far more rounds than the 600 voices that use up the sources below, so a source lost on each
    // round would run the mixer dry.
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
    // Voices with a source play on in real time meanwhile, so both loops have to be done within
    // the clip's 0.5 s. The voices without one must report that they play as well.
    for (VoiceId voice : voices) EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_LT(device->SourceCount(), 600u);
    EXPECT_EQ(cap.Count(LogLevel::Warn), 1u);
    EXPECT_TRUE(cap.Contains("no source left"));
    for (VoiceId voice : voices) device->Stop(voice);
    EXPECT_EQ(device->SourceCount(), 0u);
    // This voice was the last to ask for a source, after they had run out; now that the others
    // have stopped it gets one.
    device->Play(voices[599], 0.f);
    EXPECT_EQ(device->SourceCount(), 1u) << "stopped voices' sources are not reused";
}

TEST_F(OpenALAudioDeviceTest, UndecodableClipWarnsOnceAndKeepsTimeInGameTime) {
    std::string error;
    // Loading succeeds although the sound is unusable, so the failure only comes to light when a
    // voice plays the clip.
    auto clip = LoadOggClip("Sounds/fake.ogg", Ogg(22050), error);  // 0.5 s by its header, no real Vorbis inside
    ASSERT_TRUE(clip) << error;
    LogCapture cap;
    VoiceId first = VoiceWith(clip), second = VoiceWith(clip);
    device->SetPitch(second, 2.f);
    device->Play(first, 0.f);
    device->Play(second, 0.f);
    // Two voices tried the same clip, so the warning is given once for the clip and not once per
    // voice.
    EXPECT_EQ(cap.Count(LogLevel::Warn), 1u);
    EXPECT_TRUE(cap.Contains({"Sounds/fake.ogg", "plays silently"}));
    EXPECT_EQ(device->SourceCount(), 0u);
    // The first voice moves to 0.3 s, the second at pitch 2 to 0.6 s, past the end at 0.5 s.
    device->Update(0.3f);
    EXPECT_TRUE(device->IsPlaying(first));
    EXPECT_FALSE(device->IsPlaying(second)) << "pitch 2 runs out in half the time";
    EXPECT_FLOAT_EQ(device->GetTime(first), 0.3f);
    device->Update(0.3f);
    EXPECT_FALSE(device->IsPlaying(first));
    device->SetLoop(first, true);
    device->Play(first, 0.f);
    // A single step may cover several rounds: 1.2 s in a 0.5 s loop wraps twice and leaves 1.2 - 2
    // * 0.5 = 0.2.
    device->Update(1.2f);
    EXPECT_TRUE(device->IsPlaying(first));
    EXPECT_NEAR(device->GetTime(first), 0.2f, 1e-4f);
    EXPECT_FALSE(device->Preload(clip));
    EXPECT_EQ(cap.Count(LogLevel::Warn), 1u);
}

TEST_F(OpenALAudioDeviceTest, ABufferGoesAfterItsClipDies) {
    VoiceId voice = device->CreateVoice();
    {
        auto first = ToneClip("a.wav", 0.1f);
        device->SetClip(voice, first);
        device->Play(voice, 0.f);
        EXPECT_EQ(device->BufferCount(), 1u);
        // The voice lets go of the clip here, so the end of the block drops the last share in it.
        device->SetClip(voice, nullptr);
    }
    auto second = ToneClip("b.wav", 0.1f);
    EXPECT_TRUE(device->Preload(second));
    // A count of 1 means that the first clip's buffer is gone and only the new one is left; had it
    // been kept, there would be 2.
    EXPECT_EQ(device->BufferCount(), 1u);
}

TEST_F(OpenALAudioDeviceTest, OneDeviceAtATime) {
    std::string error;
    EXPECT_FALSE(OpenALAudioDevice::Open(error));
    EXPECT_NE(error.find("open already"), std::string::npos) << error;
    // The fixture holds the only share, so this closes the device. The one opened on the next line
    // is a temporary and closes at the end of its statement.
    device.reset();
    EXPECT_TRUE(OpenALAudioDevice::Open(error)) << error;
}

// The mixer reads its configuration once per process, so the recording runs in a child process
// of its own: this test binary again, filtered to this test, with the marker variable set.
constexpr const char* kWaveChild = "ZOLVEX_TEST_WAVE_CHILD";

// In the child: sounds placed right, left (the listener turned round), left (the listener
// facing +x, the sound at +z), right (flat, panned) and out of reach, each followed by silence. Every step waits for the mixer to
// finish it, so the file shows the sequence however fast the machine runs.
void PlayWaveScript() {
    std::string error;
    auto device = OpenALAudioDevice::Open(error);
    // ASSERT only leaves this function, but it marks the test as failed, and the child then exits
    // with a status other than 0.
    ASSERT_TRUE(device) << error;
    auto tone = ToneClip("tone.wav", 0.25f);
    auto gap = ToneClip("gap.wav", 0.15f, 0.f);
    VoiceId voice = device->CreateVoice(), silence = device->CreateVoice();
    device->SetClip(voice, tone);
    device->SetClip(silence, gap);
    // Waiting for the end keeps the two voices from overlapping. The silent clip takes its time in
    // the file like any other, which gives the gaps that separate the tones.
    auto playToEnd = [&](VoiceId v) {
        device->Play(v, 0.f);
        EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(v); }));
    };
    device->SetListener({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 1.f, 0.f});
    device->SetSpatialBlend(voice, 1.f);
    // Facing +z with +y up, the listener has +x on the right. The sound stays here while the
    // listener turns, which moves it to the left.
    device->SetPosition(voice, {3.f, 0.f, 0.f});
    playToEnd(silence);
    playToEnd(voice);
    playToEnd(silence);
    device->SetListener({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, {0.f, 1.f, 0.f});
    playToEnd(voice);
    playToEnd(silence);
    device->SetListener({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f});  // facing +x, +z is on the left
    device->SetPosition(voice, {0.f, 0.f, 3.f});
    playToEnd(voice);
    playToEnd(silence);
    // With a blend of 0 the position no longer counts and the pan alone picks the side.
    device->SetSpatialBlend(voice, 0.f);
    device->SetPanStereo(voice, 1.f);
    playToEnd(voice);
    playToEnd(silence);
    device->SetSpatialBlend(voice, 1.f);
    // The voice is still 3 units away, so a limit of 2.5 puts it out of reach, and the file should
    // hold silence for this tone.
    device->SetMaxDistance(voice, 2.5f);
    playToEnd(voice);
    playToEnd(silence);
}

// Which side each stretch of sound is on: 'L', 'R' or '?' per run of loud 10 ms blocks.
std::string LoudStretches(const DecodedAudio& pcm) {
    // A hundredth of the rate is 10 ms, 441 frames at 44100 Hz. A last part shorter than a block
    // is left out.
    const int block = pcm.frequency / 100;
    std::string sides;
    double left = 0, right = 0;
    bool inSound = false;
    for (int64_t start = 0; start + block <= pcm.Frames(); start += block) {
        double l = 0, r = 0;
        for (int64_t i = start; i < start + block; ++i) {
            // The samples alternate left and right, so frame i lies at 2i and 2i + 1. The caller
            // must make sure that there are two channels.
            l += std::pow(pcm.samples[i * 2], 2.0);
            r += std::pow(pcm.samples[i * 2 + 1], 2.0);
        }
        // The louder side decides, so a tone on one side alone still counts. The limit compares
        // the root mean square: a tone of amplitude 0.5 has about 11585 before distance weakens
        // it, and silence has 0.
        const bool loud = std::sqrt(std::max(l, r) / block) > 1000.0;
        if (loud) left += l, right += r;
        // A stretch is judged when it ends, from the energy summed over its blocks, so this has to
        // come before the sums are cleared. One side wins with over four times the other's energy,
        // twice the amplitude: right 5 against left 1 gives 'R', 3 against 1 gives '?'.
        if (inSound && !loud) sides += right > 4 * left ? 'R' : left > 4 * right ? 'L' : '?';
        if (!loud) left = right = 0;
        inSound = loud;
    }
    if (inSound) sides += '+';  // still sounding at the end of the file
    return sides;
}

TEST(OpenALAudioDeviceWave, RecordsPlacedSoundToAFile) {
    // The child runs this very test, and the marker sends it to the script. Without this branch
    // each child would start another.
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

    std::vector<std::string> env = {std::string(kWaveChild) + "=1", "ALSOFT_CONF=" + conf};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // rfind from position 0 tests for a prefix. Inherited mixer settings are dropped because
        // the ALSOFT_DRIVERS=null set by the fixture would override the drivers line of the
        // configuration file.
        if (entry.rfind("ALSOFT_", 0) != 0 && entry.rfind(kWaveChild, 0) != 0) env.push_back(entry);
    }
    std::vector<char*> envp;
    // The pointers lead into the strings of `env`, which must not change from here until the child
    // has started. The null marks the end of the list.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=OpenALAudioDeviceWave.RecordsPlacedSoundToAFile";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to the log first, then standard error is pointed at the same place; the
    // other way round, errors would miss the log.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << "cannot start the recording process";
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, and its pid once it has ended and
    // `status` is filled in.
    const bool finished = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 60.0);
    if (!finished) {
        kill(child, SIGKILL);
        // Waits without a limit, since the kill cannot be ignored, and clears the dead child from
        // the process table.
        waitpid(child, &status, 0);
    }
    const double childSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(finished) << "the recording process hangs:\n" << ReadFileBytes(log);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED has to be tested first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileBytes(log);
    const std::string childLog = ReadFileBytes(log);
    // A skipped test also exits with 0, so only the log can tell it from a recording.
    if (childLog.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << childLog;

    std::string error;
    auto clip = LoadWavClip("out.wav", ReadFileBytes(wav), error);
    ASSERT_TRUE(clip) << error << "\n" << childLog;
    DecodedAudio pcm;
    ASSERT_TRUE(DecodeAudioClip(*clip, pcm, error)) << error;
    ASSERT_EQ(pcm.channels, 2);
    // Five tones give four letters because the one out of reach stays below the limit. The silence
    // at the end also matters: a file ending in sound would add a '+'.
    EXPECT_EQ(LoudStretches(pcm), "RLLR") << "placed right, listener turned round, sound at +z, flat panned right, out of reach";
    // The mixer writes in real time: the file lasts about as long as the device was open.
    EXPECT_LE(clip->length(), childSeconds + 0.5);
    // The script plays five tones of 0.25 s and six gaps of 0.15 s, 2.15 s in all, so a file under
    // 1.2 s has lost a good part of it.
    EXPECT_GE(clip->length(), 1.2f);
}

}  // namespace
}  // namespace Platform
