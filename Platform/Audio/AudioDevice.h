#pragma once
// The audio back-end: voices (one playing sound each, with its clip and settings) and one
// listener. Audio sources and listeners talk to the running engine's device
// (Engine::Current()->Audio()). Back-ends: the null device (plays nothing, records every
// request) and the OpenAL device.
//
// Playback position: Play starts a voice at an offset; Pause holds the position and Resume
// continues from it; Stop rewinds. A non-looping voice stops by itself at the end of its clip.

#include <cstdint>
#include <memory>

#include "Platform/Core/Math.h"

namespace Platform {

class AudioClip;

/// A voice of a device; 0 is no voice.
using VoiceId = uint32_t;

class AudioDevice {
public:
    AudioDevice();
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// A number no other device of this process has had; tells a new device from an old one
    /// that happened to live at the same address.
    uint64_t Serial() const { return m_Serial; }

    /// Makes a silent, stopped voice with default settings (volume 1, pitch 1, no loop, flat, distance 100).
    virtual VoiceId CreateVoice() = 0;
    /// Stops and forgets a voice; unknown ids are ignored (as by every call below).
    virtual void DestroyVoice(VoiceId voice) = 0;
    /// Sets the voice's clip (null for none); stops it first.
    virtual void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) = 0;
    /// Starts the voice's clip from `offsetSeconds` (restarting it if it plays); without a clip nothing plays.
    virtual void Play(VoiceId voice, float offsetSeconds) = 0;
    /// Stops and rewinds.
    virtual void Stop(VoiceId voice) = 0;
    /// Holds a playing voice at its position.
    virtual void Pause(VoiceId voice) = 0;
    /// Continues a paused voice.
    virtual void Resume(VoiceId voice) = 0;

    /// 0 silent .. 1 full.
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    /// Playback speed factor; a clip runs out `pitch` times as fast.
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    /// A looping voice starts over at the end of its clip instead of stopping.
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    /// -1 full left .. 1 full right, for the flat part of the sound.
    virtual void SetPanStereo(VoiceId voice, float pan) = 0;
    /// 0 flat .. 1 fully positional.
    virtual void SetSpatialBlend(VoiceId voice, float blend) = 0;
    /// Beyond this distance from the listener a positional sound is silent.
    virtual void SetMaxDistance(VoiceId voice, float distance) = 0;
    /// World position of a positional voice.
    virtual void SetPosition(VoiceId voice, const Vector3& position) = 0;
    /// Moves the playback position of a playing or paused voice.
    virtual void SetTime(VoiceId voice, float seconds) = 0;

    /// World pose of the one listener.
    virtual void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) = 0;

    /// True while the voice plays (not paused, not stopped, not at the end of a non-looping clip).
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// Seconds into the clip (0 for stopped and unknown voices).
    virtual float GetTime(VoiceId voice) const = 0;

    /// Advances the device by `deltaSeconds` of game time (the frame loop calls it once per frame).
    virtual void Update(float deltaSeconds) = 0;

private:
    uint64_t m_Serial;
};

/// Moves the position `time` of a voice that plays unheard (every voice of the null device, a
/// real device's voice without a source) on by `deltaSeconds` at `pitch` through a clip of
/// `length` seconds. Answers false when a non-looping voice reached the end (`time` back to 0);
/// a looping one starts over.
bool AdvanceUnheardVoice(float& time, float deltaSeconds, float pitch, float length, bool loop);

}  // namespace Platform
