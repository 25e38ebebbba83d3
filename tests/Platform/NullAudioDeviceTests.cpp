// The silent device finds its voices after others are destroyed and reports them in the order
// they were made.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/NullAudioDevice.h"

namespace {

using Platform::NullAudioDevice;
using Platform::VoiceId;

TEST(NullAudioDevice, VoicesOutliveTheirNeighboursAndEndInCreationOrder) {
    NullAudioDevice device;
    // A tenth of a second of mono sound at 1 kHz.
    auto clip = std::make_shared<Platform::AudioClip>("beep", Platform::AudioFormat::Wav, std::string(), 1, 1000, 100);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 6; ++i) voices.push_back(device.CreateVoice());
    device.DestroyVoice(voices[1]);
    device.DestroyVoice(voices[4]);
    device.DestroyVoice(voices[4]);  // a second destroy is ignored
    device.DestroyVoice(999);
    std::vector<VoiceId> alive{voices[5], voices[3], voices[0], voices[2]};
    for (VoiceId v : alive) {
        device.SetClip(v, clip);
        device.Play(v, 0.f);
    }
    device.SetVolume(voices[1], 0.5f);  // a destroyed voice takes no request
    EXPECT_EQ(device.FindVoice(voices[1]), nullptr);
    EXPECT_EQ(device.FindVoice(voices[4]), nullptr);
    for (VoiceId v : alive) {
        ASSERT_NE(device.FindVoice(v), nullptr) << v;
        EXPECT_TRUE(device.IsPlaying(v)) << v;
    }
    EXPECT_EQ(device.PlayingCount(), 4);

    VoiceId late = device.CreateVoice();
    EXPECT_GT(late, voices[5]);
    ASSERT_NE(device.FindVoice(late), nullptr);

    device.ClearEvents();
    device.Update(1.f);
    std::vector<VoiceId> ended;
    for (const NullAudioDevice::Event& e : device.EventsOf(NullAudioDevice::EventKind::End)) ended.push_back(e.voice);
    EXPECT_EQ(ended, (std::vector<VoiceId>{voices[0], voices[2], voices[3], voices[5]}));
    EXPECT_EQ(device.PlayingCount(), 0);
}

}  // namespace
