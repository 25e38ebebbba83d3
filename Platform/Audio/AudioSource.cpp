/*
 * Keeps a sound's settings and playback state in the component and mirrors them to one voice on
 * the running engine's device. Setters store the value first and forward it only if a voice
 * exists; Awake, Play and Update create a missing voice and send it all stored settings. A voice
 * id counts only together with the serial of the device that issued it. While the source is
 * stopped, m_Time holds the next start offset; once it plays, the position is the device's.
 */
#include "Platform/Audio/AudioSource.h"

#include <algorithm>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioListener.h"
#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"

namespace Platform {

namespace {
// The running engine's device, or null when no engine runs (a source that outlives it).
AudioDevice* Device() {
    Engine* engine = Engine::Current();
    return engine ? &engine->Audio() : nullptr;
}
}  // namespace

AudioSource::~AudioSource() {
    // After OnDestroy the id is 0, so Bound gives null here and the voice is not destroyed twice.
    if (AudioDevice* device = Bound()) device->DestroyVoice(m_Voice);
}

// Both the id and the serial must match, because another device can issue the same number. Voice 3
// from the device with serial 1 is not voice 3 on the device with serial 2.
AudioDevice* AudioSource::Bound() const {
    AudioDevice* device = Device();
    return device && m_Voice != 0 && device->Serial() == m_DeviceSerial ? device : nullptr;
}

AudioDevice* AudioSource::Bind() {
    if (AudioDevice* device = Bound()) return device;
    AudioDevice* device = Device();
    if (!device || IsDestroyed()) return nullptr;
    // A voice on an earlier device is not ours to touch any more: that device may be gone.
    m_Voice = device->CreateVoice();
    m_DeviceSerial = device->Serial();
    PushSettings(*device);
    // The old position went with the old device, so a source that was under way starts again from
    // 0.
    if (m_State != State::Stopped) {
        m_State = State::Playing;
        device->Play(m_Voice, 0.f);
    }
    return device;
}

void AudioSource::PushSettings(AudioDevice& device) {
    device.SetClip(m_Voice, m_Clip);
    device.SetLoop(m_Voice, m_Loop);
    device.SetVolume(m_Voice, DeviceVolume());
    device.SetPitch(m_Voice, m_Pitch);
    device.SetPanStereo(m_Voice, m_PanStereo);
    device.SetSpatialBlend(m_Voice, m_SpatialBlend);
    device.SetMaxDistance(m_Voice, m_MaxDistance);
    PushPosition(device);
}

void AudioSource::PushPosition(AudioDevice& device) { device.SetPosition(m_Voice, transform().position()); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again leaves playback running.
    if (clip == m_Clip) return;
    m_Clip = std::move(clip);
    m_State = State::Stopped;
    m_Time = 0.f;
    if (AudioDevice* device = Bound()) device->SetClip(m_Voice, m_Clip);
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    if (AudioDevice* device = Bound()) device->SetLoop(m_Voice, m_Loop);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = std::clamp(volume, 0.f, 1.f);
    // A muted source stores the new volume but sends 0: set 0.8 while muted, and the device gets
    // 0.8 only on unmute.
    if (AudioDevice* device = Bound()) device->SetVolume(m_Voice, DeviceVolume());
}

void AudioSource::SetPitch(float pitch) {
    m_Pitch = pitch;
    if (AudioDevice* device = Bound()) device->SetPitch(m_Voice, m_Pitch);
}

void AudioSource::SetPanStereo(float pan) {
    m_PanStereo = std::clamp(pan, -1.f, 1.f);
    if (AudioDevice* device = Bound()) device->SetPanStereo(m_Voice, m_PanStereo);
}

void AudioSource::SetSpatialBlend(float blend) {
    m_SpatialBlend = std::clamp(blend, 0.f, 1.f);
    if (AudioDevice* device = Bound()) device->SetSpatialBlend(m_Voice, m_SpatialBlend);
}

void AudioSource::SetMaxDistance(float distance) {
    m_MaxDistance = std::max(distance, 0.f);
    if (AudioDevice* device = Bound()) device->SetMaxDistance(m_Voice, m_MaxDistance);
}

void AudioSource::SetMute(bool mute) {
    m_Mute = mute;
    if (AudioDevice* device = Bound()) device->SetVolume(m_Voice, DeviceVolume());
}

void AudioSource::Play() {
    if (!m_Clip || !isActiveAndEnabled()) return;
    // The offset serves one start only. After SetTime(2) on a stopped source, this Play begins at
    // 2 seconds and the next at 0.
    const float offset = m_Time;
    m_Time = 0.f;
    // Bind must come before the state change: with the state already Playing, a new voice would be
    // started at 0 here and then again at the offset.
    AudioDevice* device = Bind();
    m_State = State::Playing;
    if (!device) return;
    // The object may have moved since the last Update, so the voice is placed before it sounds.
    PushPosition(*device);
    device->Play(m_Voice, offset);
}

void AudioSource::Stop() {
    m_State = State::Stopped;
    m_Time = 0.f;
    if (AudioDevice* device = Bound()) device->Stop(m_Voice);
}

void AudioSource::Pause() {
    // Asking the device too keeps a clip that has just ended from becoming paused.
    if (!isPlaying()) return;
    m_State = State::Paused;
    if (AudioDevice* device = Bound()) device->Pause(m_Voice);
}

void AudioSource::UnPause() {
    if (m_State != State::Paused) return;
    m_State = State::Playing;
    if (AudioDevice* device = Bound()) device->Resume(m_Voice);
}

bool AudioSource::isPlaying() const {
    if (m_State != State::Playing) return false;
    AudioDevice* device = Bound();
    // Without a device the stored state alone decides.
    return !device || device->IsPlaying(m_Voice);
}

float AudioSource::time() const {
    if (m_State == State::Stopped) return m_Time;
    AudioDevice* device = Bound();
    return device ? device->GetTime(m_Voice) : 0.f;
}

void AudioSource::SetTime(float seconds) {
    seconds = std::max(seconds, 0.f);
    if (m_State == State::Stopped) {
        m_Time = seconds;
    } else if (AudioDevice* device = Bound()) {
        device->SetTime(m_Voice, seconds);
    }
}

VoiceId AudioSource::voice() const { return Bound() ? m_Voice : 0; }

void AudioSource::Awake() { Bind(); }

void AudioSource::OnEnable() {
    if (m_PlayOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (AudioDevice* device = Bound()) device->DestroyVoice(m_Voice);
    // Clearing the id turns later Bound calls into null.
    m_Voice = 0;
}

void AudioSource::Update() {
    // Binding every frame moves the source to a new engine's device without a call from outside.
    AudioDevice* device = Bind();
    if (!device) return;
    PushPosition(*device);
    // The device ends non-looping clips on its own; follow it.
    if (m_State == State::Playing && !device->IsPlaying(m_Voice)) m_State = State::Stopped;
}

bool AudioSource::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    // Ranged values go through locals so that the setters clamp them and inform the device; a
    // volume of 1.5 ends as 1. Mute is read before SetVolume runs, so the volume sent already
    // respects it. If a read fails, no setter has run.
    float volume = m_Volume, pitch = m_Pitch, pan = m_PanStereo, blend = m_SpatialBlend, distance = m_MaxDistance;
    if (!PrefabJson::Read(properties, "loop", m_Loop, error) || !PrefabJson::Read(properties, "volume", volume, error) ||
        !PrefabJson::Read(properties, "pitch", pitch, error) || !PrefabJson::Read(properties, "panStereo", pan, error) ||
        !PrefabJson::Read(properties, "spatialBlend", blend, error) ||
        !PrefabJson::Read(properties, "maxDistance", distance, error) ||
        !PrefabJson::Read(properties, "dopplerLevel", m_DopplerLevel, error) ||
        !PrefabJson::Read(properties, "priority", m_Priority, error) || !PrefabJson::Read(properties, "mute", m_Mute, error) ||
        !PrefabJson::Read(properties, "playOnAwake", m_PlayOnAwake, error))
        return false;
    SetVolume(volume);
    SetPitch(pitch);
    SetPanStereo(pan);
    SetSpatialBlend(blend);
    SetMaxDistance(distance);
    return true;
}

void RegisterAudioComponents() {
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
}

}  // namespace Platform
