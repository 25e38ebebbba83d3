#pragma once
// A sound emitter on a scene object: a clip and how to play it. It drives one voice of the
// running engine's audio device and moves that voice to its object's world position every frame.
// Once no engine runs (an object kept past its engine) it keeps its settings and touches no device.
//
// Playback: Play starts the clip from `time` (0 unless set while stopped) and restarts a source
// that plays already; Pause holds the position until UnPause; Stop rewinds. Disabling the source
// stops it. A non-looping source stops by itself when the device reaches the end of its clip.

#include <memory>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class AudioClip;

class AudioSource : public Component {
public:
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return m_Clip; }
    /// Sets the clip; a different clip stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool loop() const { return m_Loop; }
    void SetLoop(bool loop);
    float volume() const { return m_Volume; }
    /// Volume 0..1 (clamped).
    void SetVolume(float volume);
    float pitch() const { return m_Pitch; }
    /// Playback speed factor (1 normal); also scales how fast a clip runs out.
    void SetPitch(float pitch);
    float panStereo() const { return m_PanStereo; }
    /// -1 left .. 1 right (clamped).
    void SetPanStereo(float pan);
    float spatialBlend() const { return m_SpatialBlend; }
    /// 0 flat .. 1 fully positional (clamped).
    void SetSpatialBlend(float blend);
    float maxDistance() const { return m_MaxDistance; }
    /// Distance beyond which a positional sound is silent (negative values are taken as 0).
    void SetMaxDistance(float distance);
    float dopplerLevel() const { return m_DopplerLevel; }
    /// Doppler strength of a positional sound; kept for back-ends that apply it per source.
    void SetDopplerLevel(float level) { m_DopplerLevel = level; }
    int priority() const { return m_Priority; }
    /// Playback priority, as the sound manager's agents report it.
    void SetPriority(int priority) { m_Priority = priority; }
    bool mute() const { return m_Mute; }
    /// A muted source plays on (its position keeps running) at volume 0.
    void SetMute(bool mute);
    bool playOnAwake() const { return m_PlayOnAwake; }
    /// Whether the source starts playing each time it is enabled (off by default).
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    /// Starts the clip from `time`; without a clip, or while disabled or inactive, nothing plays.
    void Play();
    /// Stops and rewinds.
    void Stop();
    /// Holds a playing source at its position.
    void Pause();
    /// Continues a paused source.
    void UnPause();
    /// Playing now (not paused, not stopped, not at the end of a non-looping clip).
    bool isPlaying() const;
    /// Paused by Pause and not continued or stopped since.
    bool isPaused() const { return m_State == State::Paused; }
    /// Seconds into the clip; while stopped, where the next Play starts.
    float time() const;
    /// Moves the playback position (negative values are taken as 0).
    void SetTime(float seconds);

    /// The voice on the running engine's device, or 0 when there is none.
    VoiceId voice() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    bool WantsUpdate() const override { return true; }
    /// Reads "loop", "volume", "pitch", "panStereo", "spatialBlend", "maxDistance", "dopplerLevel",
    /// "priority", "mute" and "playOnAwake".
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    enum class State { Stopped, Playing, Paused };

    /// The running engine's device with this source's voice on it (made and set up when missing), or null.
    AudioDevice* Bind();
    /// The running engine's device when this source already has a voice on it, or null.
    AudioDevice* Bound() const;
    void PushSettings(AudioDevice& device);
    void PushPosition(AudioDevice& device);
    float DeviceVolume() const { return m_Mute ? 0.f : m_Volume; }

    std::shared_ptr<const AudioClip> m_Clip;
    bool m_Loop = false;
    float m_Volume = 1.f;
    float m_Pitch = 1.f;
    float m_PanStereo = 0.f;
    float m_SpatialBlend = 0.f;
    float m_MaxDistance = 100.f;
    float m_DopplerLevel = 1.f;
    int m_Priority = 128;
    bool m_Mute = false;
    bool m_PlayOnAwake = false;

    State m_State = State::Stopped;
    float m_Time = 0.f;  // start offset of the next Play
    VoiceId m_Voice = 0;
    uint64_t m_DeviceSerial = 0;
};

/// Registers AudioSource and AudioListener with the component registry under their class names.
void RegisterAudioComponents();

}  // namespace Platform
