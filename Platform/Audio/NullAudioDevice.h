#pragma once
// The silent audio back-end. It plays nothing but keeps each voice's full state and a record of
// every request, so tests and headless runs can see what would have been heard. Time passes only
// through Update (game time): a non-looping voice plays until its clip's length has elapsed at
// its pitch, a looping one until it is stopped.
//
// Setters are recorded only when they change a value, so a source that re-sends an unchanged
// position every frame adds nothing to the record.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Audio/AudioDevice.h"

namespace Platform {

class NullAudioDevice final : public AudioDevice {
public:
    enum class VoiceState { Stopped, Playing, Paused };

    /// Everything a voice was told, as it stands.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceState state = VoiceState::Stopped;
        float time = 0.f;
        float volume = 1.f;
        float pitch = 1.f;
        bool loop = false;
        float panStereo = 0.f;
        float spatialBlend = 0.f;
        float maxDistance = 100.f;
        Vector3 position{0.f};
        /// The clip's asset name, or "" without a clip.
        std::string ClipName() const;
    };

    enum class EventKind {
        CreateVoice,
        DestroyVoice,
        SetClip,
        Play,
        Stop,
        Pause,
        Resume,
        Volume,
        Pitch,
        Loop,
        PanStereo,
        SpatialBlend,
        MaxDistance,
        Position,
        Time,
        Listener,
        End,  ///< a non-looping voice reached the end of its clip
    };

    /// One request (or one end of a clip), with the voice's state right after it.
    struct Event {
        EventKind kind;
        VoiceId voice = 0;  ///< 0 for listener events
        Voice state;        ///< for listener events: position holds the listener's position
    };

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
    void Update(float deltaSeconds) override;

    /// The voice's state, or null for an unknown or destroyed voice.
    const Voice* FindVoice(VoiceId voice) const;
    /// Voices alive.
    size_t VoiceCount() const { return m_Voices.size(); }
    /// Voices playing now.
    int PlayingCount() const;
    const Vector3& ListenerPosition() const { return m_ListenerPosition; }
    const Vector3& ListenerForward() const { return m_ListenerForward; }

    /// Every event recorded since the last ClearEvents, in order.
    const std::vector<Event>& Events() const { return m_Events; }
    /// The recorded events of one kind, in order.
    std::vector<Event> EventsOf(EventKind kind) const;
    void ClearEvents() { m_Events.clear(); }
    /// Turns the record on (the default) or off; long runs that never read it can switch it off.
    void SetRecording(bool recording) { m_Recording = recording; }

private:
    Voice* Find(VoiceId voice);
    void Record(EventKind kind, VoiceId voice);
    template <class T>
    void Change(VoiceId voice, T Voice::*field, const T& value, EventKind kind);

    // By id: ids only grow, so a new voice goes at the end and the order stays that of creation.
    std::vector<std::pair<VoiceId, Voice>> m_Voices;
    VoiceId m_NextVoice = 1;
    Vector3 m_ListenerPosition{0.f};
    Vector3 m_ListenerForward{0.f, 0.f, 1.f};
    Vector3 m_ListenerUp{0.f, 1.f, 0.f};
    std::vector<Event> m_Events;
    bool m_Recording = true;
};

}  // namespace Platform
