/*
 * Simulates voices in memory: requests change a voice's record and, while recording is on, append
 * an event with a copy of that record. Plain settings go through Change, which drops unchanged
 * values, while playback requests on a live voice are recorded even when they have no effect.
 * Requests for unknown voices are ignored. Playing time moves forward only in Update, which also
 * ends voices that run out.
 */
#include "Platform/Audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "Platform/Audio/AudioClip.h"

namespace Platform {

std::string NullAudioDevice::Voice::ClipName() const { return clip ? clip->Name() : std::string(); }

namespace {
// Binary search, which relies on the voices being sorted by id. With ids 1, 2 and 4, a search for
// 3 lands on 4, the ids differ and the result is null. The pointer is const when the container is,
// and holds only until a voice is added or removed.
template <class Voices>
auto FindIn(Voices& voices, VoiceId voice) {
    auto it =
        std::lower_bound(voices.begin(), voices.end(), voice, [](const auto& entry, VoiceId id) { return entry.first < id; });
    return it != voices.end() && it->first == voice ? &it->second : nullptr;
}
}  // namespace

NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId voice) { return FindIn(m_Voices, voice); }

const NullAudioDevice::Voice* NullAudioDevice::FindVoice(VoiceId voice) const { return FindIn(m_Voices, voice); }

// The event copies the voice as it is now, so callers change the voice first and record
// afterwards.
void NullAudioDevice::Record(EventKind kind, VoiceId voice) {
    if (!m_Recording) return;
    Event e{kind, voice, {}};
    if (const Voice* v = FindVoice(voice)) e.state = *v;
    m_Events.push_back(std::move(e));
}

// The member pointer lets one function serve every plain setting: it compares, stores and records.
template <class T>
void NullAudioDevice::Change(VoiceId voice, T Voice::*field, const T& value, EventKind kind) {
    Voice* v = Find(voice);
    if (!v || v->*field == value) return;
    v->*field = value;
    Record(kind, voice);
}

VoiceId NullAudioDevice::CreateVoice() {
    VoiceId id = m_NextVoice++;
    m_Voices.emplace_back(id, Voice{});
    Record(EventKind::CreateVoice, id);
    return id;
}

void NullAudioDevice::DestroyVoice(VoiceId voice) {
    if (!Find(voice)) return;
    // Recorded before the erase, while there is still a state to copy into the event.
    Record(EventKind::DestroyVoice, voice);
    std::erase_if(m_Voices, [voice](const auto& entry) { return entry.first == voice; });
}

void NullAudioDevice::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    Voice* v = Find(voice);
    if (!v) return;
    // Stops and rewinds even when the clip is the one already set.
    v->clip = std::move(clip);
    v->state = VoiceState::Stopped;
    v->time = 0.f;
    Record(EventKind::SetClip, voice);
}

void NullAudioDevice::Play(VoiceId voice, float offsetSeconds) {
    Voice* v = Find(voice);
    if (!v) return;
    // Without a clip the voice keeps its state, but the request is still recorded. With a 3-second
    // clip, an offset of 5 is stored as 3.
    if (v->clip) {
        v->state = VoiceState::Playing;
        v->time = std::clamp(offsetSeconds, 0.f, v->clip->length());
    }
    Record(EventKind::Play, voice);
}

void NullAudioDevice::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    v->state = VoiceState::Stopped;
    v->time = 0.f;
    Record(EventKind::Stop, voice);
}

void NullAudioDevice::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    // Pausing a stopped voice must not make it resumable, so only a playing one changes.
    if (v->state == VoiceState::Playing) v->state = VoiceState::Paused;
    Record(EventKind::Pause, voice);
}

void NullAudioDevice::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    if (v->state == VoiceState::Paused) v->state = VoiceState::Playing;
    Record(EventKind::Resume, voice);
}

void NullAudioDevice::SetVolume(VoiceId voice, float volume) { Change(voice, &Voice::volume, volume, EventKind::Volume); }
void NullAudioDevice::SetPitch(VoiceId voice, float pitch) { Change(voice, &Voice::pitch, pitch, EventKind::Pitch); }
void NullAudioDevice::SetLoop(VoiceId voice, bool loop) { Change(voice, &Voice::loop, loop, EventKind::Loop); }
void NullAudioDevice::SetPanStereo(VoiceId voice, float pan) { Change(voice, &Voice::panStereo, pan, EventKind::PanStereo); }
void NullAudioDevice::SetSpatialBlend(VoiceId voice, float blend) {
    Change(voice, &Voice::spatialBlend, blend, EventKind::SpatialBlend);
}
void NullAudioDevice::SetMaxDistance(VoiceId voice, float distance) {
    Change(voice, &Voice::maxDistance, distance, EventKind::MaxDistance);
}
void NullAudioDevice::SetPosition(VoiceId voice, const Vector3& position) {
    Change(voice, &Voice::position, position, EventKind::Position);
}

void NullAudioDevice::SetTime(VoiceId voice, float seconds) {
    Voice* v = Find(voice);
    // A stopped voice stays at 0; its start offset comes with Play.
    if (!v || !v->clip || v->state == VoiceState::Stopped) return;
    Change(voice, &Voice::time, std::clamp(seconds, 0.f, v->clip->length()), EventKind::Time);
}

void NullAudioDevice::SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) {
    if (position == m_ListenerPosition && forward == m_ListenerForward && up == m_ListenerUp) return;
    m_ListenerPosition = position;
    m_ListenerForward = forward;
    m_ListenerUp = up;
    if (!m_Recording) return;
    // Voice ids start at 1, so 0 cannot be mistaken for a voice. A change of direction alone also
    // makes an event, though only the position is stored in it.
    Event e{EventKind::Listener, 0, {}};
    e.state.position = position;
    m_Events.push_back(std::move(e));
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = FindVoice(voice);
    return v && v->state == VoiceState::Playing;
}

float NullAudioDevice::GetTime(VoiceId voice) const {
    const Voice* v = FindVoice(voice);
    return v ? v->time : 0.f;
}

int NullAudioDevice::PlayingCount() const {
    return static_cast<int>(std::count_if(m_Voices.begin(), m_Voices.end(),
                                          [](const auto& entry) { return entry.second.state == VoiceState::Playing; }));
}

void NullAudioDevice::Update(float deltaSeconds) {
    for (auto& [id, v] : m_Voices) {
        if (v.state != VoiceState::Playing || !v.clip) continue;
        // The call advances v.time in place and returns false when the voice has run out.
        // Recording inside the loop is fine because it appends to the events and leaves the voices
        // alone.
        if (!AdvanceUnheardVoice(v.time, deltaSeconds, v.pitch, v.clip->length(), v.loop)) {
            v.state = VoiceState::Stopped;
            Record(EventKind::End, id);
        }
    }
}

std::vector<NullAudioDevice::Event> NullAudioDevice::EventsOf(EventKind kind) const {
    // Copies the events, so the result outlives ClearEvents.
    std::vector<Event> out;
    for (const Event& e : m_Events) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

}  // namespace Platform
