#pragma once
// The audible audio back-end, on the system's default OpenAL device or a loopback one. An
// output device mixes on its own thread in real time: a voice that plays runs out after its
// clip's length in wall-clock time, whatever the game's clock does, and Update only tidies up
// voices that have ended.
//
// Voices own an OpenAL source only while they play or are paused; a stopped voice holds none, so
// any number of voices may exist while the mixer's limit (256 by default) bounds only the ones
// sounding at once. Each clip is decoded once, at its first play (or Preload), into one buffer
// shared by every voice that plays it; buffers of clips that have since died are freed at the
// next decode.
//
// A voice that cannot sound (its clip fails to decode, has more than two channels, or the mixer
// has no source left) stays silent but keeps time like the null device: it plays until its
// clip's header length has passed in game time (through Update, at its pitch), so game logic that
// waits for a clip to end still moves on. A clip that fails logs one warning naming it.
//
// Space: the engine is left-handed (+x right, +y up, +z forward) and OpenAL right-handed, so z
// is negated on the way in. A spatial blend below 0.5 plays flat: fixed beside the listener,
// panned by the stereo pan, never attenuated. From 0.5 up the voice sits at its world position,
// fading linearly from full volume at kReferenceDistance to silence at its max distance.
// Stereo clips are not placed in space by OpenAL: pan, position and distance leave them as they
// are, at their volume.
//
// Loopback: OpenLoopback opens a device that plays nowhere and mixes only when Render asks it
// to, so its voices run out after their clip's length in rendered samples instead of wall time.
// A headless run renders each frame's time of samples into a file (SoundRecorder) and the
// recording keeps the game's time however fast or busy the machine is. Everything else about
// voices is the same on both kinds of device.
//
// One device may be open per process (OpenAL has one current context).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Audio/AudioDevice.h"

namespace Platform {

class OpenALAudioDevice final : public AudioDevice {
public:
    /// Distance up to which a positional voice plays at full volume.
    static constexpr float kReferenceDistance = 1.f;
    /// The lowest pitch passed to the mixer (it needs a positive factor).
    static constexpr float kMinPitch = 0.01f;

    /// Opens the default output device (OpenAL Soft honours ALSOFT_DRIVERS and ALSOFT_CONF) with
    /// a context of its own; null with `error` saying why when none opens or one is open already.
    static std::shared_ptr<OpenALAudioDevice> Open(std::string& error);
    /// Sample rate of a loopback device, frames a second.
    static constexpr int kLoopbackFrequency = 44100;
    /// Opens a loopback device rendering 16-bit stereo at kLoopbackFrequency without HRTF; null
    /// with `error` saying why when the library lacks loopback or that format, or a device is open.
    static std::shared_ptr<OpenALAudioDevice> OpenLoopback(std::string& error);
    /// Stops every voice, frees every source and buffer and closes the device.
    ~OpenALAudioDevice() override;

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) override;
    void Play(VoiceId voice, float offsetSeconds) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPanStereo(VoiceId voice, float pan) override;
    void SetSpatialBlend(VoiceId voice, float blend) override;
    void SetMaxDistance(VoiceId voice, float distance) override;
    void SetPosition(VoiceId voice, const Vector3& position) override;
    void SetTime(VoiceId voice, float seconds) override;
    void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) override;
    bool IsPlaying(VoiceId voice) const override;
    float GetTime(VoiceId voice) const override;
    /// Frees the sources of voices that ended and advances silent voices by `deltaSeconds`.
    void Update(float deltaSeconds) override;

    /// Decodes `clip` now instead of at its first play; false (with the clip's warning) when it
    /// cannot be played.
    bool Preload(const std::shared_ptr<const AudioClip>& clip);

    /// Whether this device mixes only when Render asks.
    bool IsLoopback() const;
    /// Mixes the next `frames` sample frames of a loopback device into `out` (interleaved left and
    /// right, `2 * frames` values); voices move on by exactly that much. Asserts on a device that
    /// mixes in real time.
    void Render(int16_t* out, int frames);

    /// OpenAL sources held by voices now (at most the voices playing or paused).
    size_t SourceCount() const;
    /// Decoded clips held as OpenAL buffers.
    size_t BufferCount() const;

private:
    enum class State { Stopped, Playing, Paused };

    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        State state = State::Stopped;
        unsigned source = 0;   // OpenAL source while it plays or is paused, else 0
        float silentTime = 0;  // position of a playing voice that has no source
        float volume = 1.f;
        float pitch = 1.f;
        bool loop = false;
        float panStereo = 0.f;
        float spatialBlend = 0.f;
        float maxDistance = 100.f;
        Vector3 position{0.f};
    };

    // A decoded clip; `buffer` 0 when it cannot be played.
    struct ClipBuffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
        float seconds = 0.f;  // length of the decoded sound
    };

    struct Context;
    explicit OpenALAudioDevice(std::unique_ptr<Context> context);

    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    /// The decoded `clip`, decoding it on first use (a failure warns once).
    const ClipBuffer& BufferFor(const std::shared_ptr<const AudioClip>& clip);
    /// A source from the free list or a new one; 0 when the mixer has none left.
    unsigned AcquireSource();
    /// Stops the voice's source and returns it to the free list.
    void ReleaseSource(Voice& v);
    /// Sends every setting of `v` to its source.
    void PushAll(const Voice& v) const;
    void PushGain(const Voice& v) const;
    void PushPlacement(const Voice& v) const;
    /// True once a voice's source has run out of a non-looping clip.
    bool SourceEnded(const Voice& v) const;

    std::unique_ptr<Context> m_Context;
    std::map<VoiceId, Voice> m_Voices;
    VoiceId m_NextVoice = 1;
    std::map<const AudioClip*, ClipBuffer> m_Buffers;
    std::vector<unsigned> m_FreeSources;
    bool m_WarnedNoSource = false;
};

}  // namespace Platform
