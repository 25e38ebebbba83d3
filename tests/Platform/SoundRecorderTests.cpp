// A recording of a loopback device: exactly the time it is given, whatever the steps, and a
// failed write that ends it naming the file.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioDecode.h"
#include "Platform/Audio/OpenALAudioDevice.h"
#include "Platform/Audio/SoundRecorder.h"

#include "AudioTestFiles.h"
#include "TempDir.h"

namespace Platform {
namespace {

// The tests work out expected frame counts and sample positions from the device's own rate, 44100
// frames a second.
constexpr int kRate = OpenALAudioDevice::kLoopbackFrequency;

// GoogleTest builds a new fixture for each test, so no test inherits voices, recordings or files
// from another.
class SoundRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = OpenALAudioDevice::OpenLoopback(error);
        // A fatal failure here keeps the test body from running, so the tests use the device
        // without checking it again.
        ASSERT_TRUE(device) << error;
    }
    /// The finished recording at `path`, decoded.
    static DecodedAudio Read(const std::string& path) {
        std::string error;
        DecodedAudio pcm;
        auto clip = LoadWavClip(path, ReadFileBytes(path), error);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has
        // one to return. The && keeps a clip that failed to load from being dereferenced.
        EXPECT_TRUE(clip && DecodeAudioClip(*clip, pcm, error)) << error;
        return pcm;
    }

    TempDir dir;
    std::shared_ptr<OpenALAudioDevice> device;
};

// Dropping the fraction at each step would show in the 0.001 case: 44 frames times 1000 steps is
// 44000, where 44100 are expected.
TEST_F(SoundRecorderTest, RecordsExactlyTheTimeItIsGivenCarryingTheFraction) {
    struct Case {
        float step;
        int steps;
    };
    // 1/60 and 1/7 of a second are no whole number of frames as floats; a thousandth is 44.1.
    for (const Case c : {Case{1.f / 60.f, 600}, Case{1.f / 7.f, 21}, Case{0.001f, 1000}, Case{1.f, 2}}) {
        // The cases share one path, so the 3-second recording follows the 10-second one there, and
        // the size check would notice leftover bytes.
        const std::string path = dir.File("steps.wav");
        std::string error;
        auto recorder = SoundRecorder::Open(device, path, error);
        ASSERT_TRUE(recorder) << error;
        double total = 0;
        for (int i = 0; i < c.steps; ++i) {
            ASSERT_TRUE(recorder->Advance(c.step)) << recorder->Error();
            total += c.step;
        }
        // A negative or NaN step is accepted but adds no time: neither goes into the total that
        // the frame count is compared with.
        EXPECT_TRUE(recorder->Advance(-1.0));
        EXPECT_TRUE(recorder->Advance(std::nan("")));
        ASSERT_TRUE(recorder->Finish(error)) << error;
        EXPECT_EQ(recorder->Frames(), std::llround(total * kRate)) << c.steps << " steps of " << c.step;
        const DecodedAudio pcm = Read(path);
        EXPECT_EQ(pcm.channels, 2);
        EXPECT_EQ(pcm.frequency, kRate);
        EXPECT_EQ(pcm.Frames(), recorder->Frames()) << "the header's sizes";
        // A 44-byte header, then 4 bytes a frame: two channels of 16 bits. Two seconds make 44 + 4
        // * 88200 = 352844 bytes.
        EXPECT_EQ(ReadFileBytes(path).size(), 44 + 4 * static_cast<size_t>(recorder->Frames()));
    }
}

TEST_F(SoundRecorderTest, RecordsWhatTheDevicePlaysWhereItPlaysIt) {
    // A half-second tone started a second in: silence, the tone at its level, silence.
    constexpr uint32_t kToneRate = 22050;
    const auto frames = static_cast<uint32_t>(0.5 * kToneRate);
    std::string bytes = AudioTestFiles::Wav(frames, kToneRate);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / kToneRate)));
        // Samples are mono, 16 bits, low byte first, from byte 44 on: 16000 (0x3E80) is stored as
        // 0x80, 0x3E.
        bytes[44 + 2 * i] = static_cast<char>(v & 0xFF);
        bytes[45 + 2 * i] = static_cast<char>((v >> 8) & 0xFF);
    }
    std::string error;
    auto tone = LoadWavClip("tone.wav", std::move(bytes), error);
    ASSERT_TRUE(tone) << error;
    VoiceId voice = device->CreateVoice();
    device->SetClip(voice, tone);

    const std::string path = dir.File("tone.wav");
    auto recorder = SoundRecorder::Open(device, path, error);
    ASSERT_TRUE(recorder) << error;
    for (int frame = 0; frame < 120; ++frame) {
        // Sixty steps have recorded one second by now. Play comes before this step's Advance, so
        // the tone begins at 1.0 s.
        if (frame == 60) device->Play(voice, 0.f);
        ASSERT_TRUE(recorder->Advance(1.f / 60.f));
    }
    ASSERT_TRUE(recorder->Finish(error)) << error;
    const DecodedAudio pcm = Read(path);
    // Fatal, because peak indexes the samples up to 2.0 s without a bounds check.
    ASSERT_EQ(pcm.Frames(), 2 * kRate);
    auto peak = [&](double from, double to) {
        int p = 0;
        // Seconds become an index into interleaved stereo, hence the * 2: 1.0 s is sample 88200.
        // The end is exclusive.
        for (int64_t i = std::llround(from * kRate) * 2; i < std::llround(to * kRate) * 2; ++i)
            p = std::max(p, std::abs(static_cast<int>(pcm.samples[i])));
        return p;
    };
    // Silence is dithered to a step or two either side of 0.
    EXPECT_LE(peak(0.0, 1.0), 2) << "before the tone";
    // Five milliseconds hold about two periods of 440 Hz, enough to include a crest.
    EXPECT_GT(peak(1.0, 1.005), 5000) << "the tone from its start";
    EXPECT_GT(peak(1.45, 1.495), 5000) << "the tone to its end";
    // The 5 ms on either side of the tone's end at 1.5 s are left out of both checks.
    EXPECT_LE(peak(1.505, 2.0), 2) << "after the tone";
    EXPECT_LT(peak(1.0, 1.5), 16001) << "at the clip's own level";
}

TEST_F(SoundRecorderTest, AFileThatCannotBeWrittenEndsTheRecordingNamingIt) {
    std::string error;
    EXPECT_FALSE(SoundRecorder::Open(device, dir.File("missing/sound.wav"), error));
    EXPECT_NE(error.find(dir.File("missing/sound.wav")), std::string::npos) << error;

    // A full disk takes the header and fails once the buffered samples reach it.
    auto recorder = SoundRecorder::Open(device, "/dev/full", error);
    ASSERT_TRUE(recorder) << error;
    bool failed = false;
    // One second is 176400 bytes of samples, and the loop stops at the first step that fails.
    for (int i = 0; i < 60 && !failed; ++i) failed = !recorder->Advance(1.f / 60.f);
    ASSERT_TRUE(failed) << "writes to a full disk succeed";
    EXPECT_NE(recorder->Error().find("'/dev/full'"), std::string::npos) << recorder->Error();
    EXPECT_NE(recorder->Error().find("No space left"), std::string::npos) << recorder->Error();
    EXPECT_FALSE(recorder->Advance(1.f / 60.f)) << "records on after a failed write";
    // The failure sticks: Finish fails too and hands back the same message that Error() holds.
    EXPECT_FALSE(recorder->Finish(error));
    EXPECT_EQ(error, recorder->Error());
}

}  // namespace
}  // namespace Platform
