/*
 * Plays voices through OpenAL sources and keeps time itself for voices that get none. Open or
 * OpenLoopback makes the context; Play then gets the clip's buffer from BufferFor, takes a source
 * from AcquireSource and sends it the voice's stored settings. Voice settings are stored first and
 * passed on only while a source is held, so changes to a stopped voice take effect at its next
 * Play. ReleaseSource moves a source from its voice to a shared free list for reuse. Update must
 * be called regularly to collect ended voices and move silent ones forward.
 */
#include "Platform/Audio/OpenALAudioDevice.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioDecode.h"
#include "Platform/Core/Log.h"

namespace Platform {

namespace {
// Guards the single open device: set once a context is current, cleared last in the destructor. A
// failed open leaves it false, so the caller can try again.
bool g_DeviceOpen = false;

// One sample frame before the end, the latest offset Play and SetTime pass on. A 2 s sound at
// 44100 Hz gives about 1.99998; an empty one gives 0 instead of a negative offset.
float MaxPlayOffset(float seconds, int frequency) { return std::max(0.f, seconds - 1.f / static_cast<float>(frequency)); }
}  // namespace

struct OpenALAudioDevice::Context {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    /// Set on a loopback device only.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

namespace {
/// A current context on `device` with `attributes` (null: the defaults); null, with the device
/// closed and `error` saying why, when none can be made.
ALCcontext* MakeContext(ALCdevice* device, const ALCint* attributes, const char* what, std::string& error) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context && alcMakeContextCurrent(context)) {
        // Set after the context is current, because AL calls act on the current context. This
        // model gives the straight-line fade between the two distances that PushPlacement sends.
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        return context;
    }
    // The ALC error is read before the device is closed, as the query needs the open handle.
    error = std::string("OpenAL cannot make a context on its ") + what + " (ALC error " + std::to_string(alcGetError(device)) + ")";
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
}
}  // namespace

std::shared_ptr<OpenALAudioDevice> OpenALAudioDevice::Open(std::string& error) {
    if (g_DeviceOpen) {
        error = "an OpenAL audio device is open already";
        return nullptr;
    }
    auto context = std::make_unique<Context>();
    context->device = alcOpenDevice(nullptr);
    if (!context->device) {
        error = "no OpenAL output device opens (without a sound card, ALSOFT_DRIVERS=null plays silently)";
        return nullptr;
    }
    context->context = MakeContext(context->device, nullptr, "output device", error);
    // MakeContext has already closed the device on failure, so closing it here would do so twice.
    if (!context->context) return nullptr;
    g_DeviceOpen = true;
    return std::shared_ptr<OpenALAudioDevice>(new OpenALAudioDevice(std::move(context)));
}

std::shared_ptr<OpenALAudioDevice> OpenALAudioDevice::OpenLoopback(std::string& error) {
    if (g_DeviceOpen) {
        error = "an OpenAL audio device is open already";
        return nullptr;
    }
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the OpenAL library has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // Extension functions are looked up by name at run time, so a library without them ends in an
    // error message here.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !renderSamples) {
        error = "the OpenAL library names ALC_SOFT_loopback but lacks its functions";
        return nullptr;
    }
    auto context = std::make_unique<Context>();
    context->renderSamples = renderSamples;
    context->device = openLoopback(nullptr);
    if (!context->device) {
        error = "OpenAL cannot open a loopback device (ALC error " + std::to_string(alcGetError(nullptr)) + ")";
        return nullptr;
    }
    if (!formatSupported(context->device, kLoopbackFrequency, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        error = "the OpenAL loopback device cannot render 16-bit stereo at " + std::to_string(kLoopbackFrequency) + " Hz";
        alcCloseDevice(context->device);
        return nullptr;
    }
    // Plain stereo panning: a recording is read and compared, not worn on headphones.
    const ALCint attributes[] = {ALC_FREQUENCY,  kLoopbackFrequency, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_HRTF_SOFT, ALC_FALSE, 0};
    context->context = MakeContext(context->device, attributes, "loopback device", error);
    if (!context->context) return nullptr;
    g_DeviceOpen = true;
    return std::shared_ptr<OpenALAudioDevice>(new OpenALAudioDevice(std::move(context)));
}

bool OpenALAudioDevice::IsLoopback() const { return m_Context->renderSamples != nullptr; }

void OpenALAudioDevice::Render(int16_t* out, int frames) {
    assert(IsLoopback() && "Render mixes a loopback device only; an output device mixes on its own");
    if (frames > 0) m_Context->renderSamples(m_Context->device, out, frames);
}

OpenALAudioDevice::OpenALAudioDevice(std::unique_ptr<Context> context) : m_Context(std::move(context)) {}

OpenALAudioDevice::~OpenALAudioDevice() {
    // Sources go before buffers, since OpenAL refuses to delete a buffer attached to a source.
    // ReleaseSource puts each voice's source on the free list, so the one delete below covers them
    // all.
    for (auto& [id, v] : m_Voices) ReleaseSource(v);
    if (!m_FreeSources.empty()) alDeleteSources(static_cast<ALsizei>(m_FreeSources.size()), m_FreeSources.data());
    for (auto& [clip, entry] : m_Buffers) {
        if (entry.buffer) alDeleteBuffers(1, &entry.buffer);
    }
    // The context must not be current when it is destroyed, and the device can close only after
    // its context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_Context->context);
    alcCloseDevice(m_Context->device);
    g_DeviceOpen = false;
}

OpenALAudioDevice::Voice* OpenALAudioDevice::Find(VoiceId voice) {
    auto it = m_Voices.find(voice);
    return it == m_Voices.end() ? nullptr : &it->second;
}

const OpenALAudioDevice::Voice* OpenALAudioDevice::Find(VoiceId voice) const {
    auto it = m_Voices.find(voice);
    return it == m_Voices.end() ? nullptr : &it->second;
}

const OpenALAudioDevice::ClipBuffer& OpenALAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    // Clips are keyed by address, and an address can be reused after its clip dies. An expired
    // weak pointer shows that the entry belongs to an earlier clip, so it is not returned.
    if (auto it = m_Buffers.find(clip.get()); it != m_Buffers.end() && !it->second.clip.expired()) return it->second;
    // Buffers of clips that died are attached to no source (a voice holds its clip while it
    // has a source), so they can go now; that includes a dead clip that lived at this address.
    for (auto it = m_Buffers.begin(); it != m_Buffers.end();) {
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
        it = m_Buffers.erase(it);
    }

    ClipBuffer& entry = m_Buffers[clip.get()];
    // Stored before decoding, so a clip that fails leaves an entry with buffer 0. Later calls find
    // it and neither decode nor warn again while the clip lives.
    entry.clip = clip;
    DecodedAudio pcm;
    std::string error;
    if (!DecodeAudioClip(*clip, pcm, error)) {
        Log::Warn(error + "; it plays silently");
        return entry;
    }
    if (pcm.channels > 2) {
        Log::Warn("audio clip '" + clip->Name() + "' has " + std::to_string(pcm.channels) +
                  " channels; only mono and stereo clips play, so it plays silently");
        return entry;
    }
    if (pcm.samples.empty()) return entry;
    // Clears an error left by an earlier call, which would otherwise be taken for a failure of the
    // next one.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() == AL_NO_ERROR) {
        alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                     static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.frequency);
    }
    if (ALenum code = alGetError(); code != AL_NO_ERROR) {
        Log::Warn("OpenAL refuses the sound of audio clip '" + clip->Name() + "' (AL error " + std::to_string(code) +
                  "); it plays silently");
        if (buffer) alDeleteBuffers(1, &buffer);
        return entry;
    }
    entry.buffer = buffer;
    // Measured from the decoded frames, not the clip's header: 66150 frames at 44100 Hz give 1.5
    // s. Play and SetTime clamp source offsets to it.
    entry.seconds = static_cast<float>(static_cast<double>(pcm.Frames()) / pcm.frequency);
    return entry;
}

bool OpenALAudioDevice::Preload(const std::shared_ptr<const AudioClip>& clip) { return clip && BufferFor(clip).buffer != 0; }

size_t OpenALAudioDevice::BufferCount() const {
    return static_cast<size_t>(
        std::count_if(m_Buffers.begin(), m_Buffers.end(), [](const auto& entry) { return entry.second.buffer != 0; }));
}

size_t OpenALAudioDevice::SourceCount() const {
    return static_cast<size_t>(
        std::count_if(m_Voices.begin(), m_Voices.end(), [](const auto& entry) { return entry.second.source != 0; }));
}

// Prefers a released source to a new one. A reused source still carries its former voice's
// settings, which is why Play sends them all again.
unsigned OpenALAudioDevice::AcquireSource() {
    if (!m_FreeSources.empty()) {
        unsigned source = m_FreeSources.back();
        m_FreeSources.pop_back();
        return source;
    }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() == AL_NO_ERROR) return source;
    if (!m_WarnedNoSource) {
        Log::Warn("OpenAL has no source left for another voice (" + std::to_string(SourceCount()) +
                  " are sounding); further voices play silently until some stop");
        m_WarnedNoSource = true;
    }
    return 0;
}

// Does nothing for a voice without a source, so callers need not check. It leaves the state and
// silentTime alone; those are the caller's to set.
void OpenALAudioDevice::ReleaseSource(Voice& v) {
    if (!v.source) return;
    alSourceStop(v.source);
    // Detached after the stop, since OpenAL refuses to change the buffer of a playing or paused
    // source. Left attached, the buffer could not be deleted once its clip died.
    alSourcei(v.source, AL_BUFFER, 0);
    m_FreeSources.push_back(v.source);
    v.source = 0;
}

void OpenALAudioDevice::PushGain(const Voice& v) const {
    // A positional voice with no reach is silent everywhere (the mixer would not attenuate it).
    const bool unreachable = v.spatialBlend >= 0.5f && v.maxDistance <= 0.f;
    alSourcef(v.source, AL_GAIN, unreachable ? 0.f : std::max(v.volume, 0.f));
}

void OpenALAudioDevice::PushPlacement(const Voice& v) const {
    if (v.spatialBlend >= 0.5f) {
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(v.source, AL_POSITION, v.position.x, v.position.y, -v.position.z);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.f);
        // Half the max distance keeps the reference below it for short ranges, so the fade has a
        // length: a max of 1 fades from 0.5 to 1, while a max of 10 fades from 1 to 10 and is at
        // half volume at 5.5.
        alSourcef(v.source, AL_REFERENCE_DISTANCE, std::min(kReferenceDistance, v.maxDistance * 0.5f));
        alSourcef(v.source, AL_MAX_DISTANCE, std::max(v.maxDistance, 0.f));
    } else {
        // Flat: one unit from the listener, ahead, swung right or left by the pan.
        const float pan = std::clamp(v.panStereo, -1.f, 1.f);
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        // The point stays on a unit circle, so a pan of 0.6 gives (0.6, 0, -0.8) and a pan of 0
        // lies straight ahead, which is negative z in OpenAL.
        alSource3f(v.source, AL_POSITION, pan, 0.f, -std::sqrt(1.f - pan * pan));
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.f);
    }
    PushGain(v);
}

void OpenALAudioDevice::PushAll(const Voice& v) const {
    alSourcef(v.source, AL_PITCH, std::max(v.pitch, kMinPitch));
    alSourcei(v.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    PushPlacement(v);
}

bool OpenALAudioDevice::SourceEnded(const Voice& v) const {
    // Starts as stopped so that a failed query counts as ended. AL_INITIAL covers a source that
    // did not start, which would otherwise hold its voice in Playing.
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED || state == AL_INITIAL;
}

VoiceId OpenALAudioDevice::CreateVoice() {
    // Ids count up from 1 and DestroyVoice does not give them back, so an old id finds nothing
    // instead of another voice.
    VoiceId id = m_NextVoice++;
    m_Voices[id] = Voice{};
    return id;
}

void OpenALAudioDevice::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    ReleaseSource(*v);
    m_Voices.erase(voice);
}

void OpenALAudioDevice::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    Voice* v = Find(voice);
    if (!v) return;
    // Released before the clip is dropped: this may be its last reference, and BufferFor deletes
    // the buffers of dead clips on the understanding that no source holds them.
    ReleaseSource(*v);
    v->clip = std::move(clip);
    v->state = State::Stopped;
    v->silentTime = 0.f;
}

// Starts the voice from `offsetSeconds`, also when it is playing or paused already; it then keeps
// its source and restarts. Without a clip nothing happens.
void OpenALAudioDevice::Play(VoiceId voice, float offsetSeconds) {
    Voice* v = Find(voice);
    if (!v || !v->clip) return;
    const ClipBuffer& sound = BufferFor(v->clip);
    v->state = State::Playing;
    v->silentTime = std::clamp(offsetSeconds, 0.f, v->clip->length());
    if (sound.buffer && !v->source) v->source = AcquireSource();
    if (!sound.buffer || !v->source) {
        // The voice stays Playing without a source, which is what makes Update count its time.
        ReleaseSource(*v);
        return;
    }
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(sound.buffer));
    PushAll(*v);
    // An offset at or past the end would be refused; the last frame plays instead.
    const float offset = std::clamp(offsetSeconds, 0.f, MaxPlayOffset(sound.seconds, v->clip->frequency()));
    if (offset > 0.f) alSourcef(v->source, AL_SEC_OFFSET, offset);
    alSourcePlay(v->source);
}

void OpenALAudioDevice::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    ReleaseSource(*v);
    v->state = State::Stopped;
    v->silentTime = 0.f;
}

void OpenALAudioDevice::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || v->state != State::Playing) return;
    // The mixer may have reached the end since the last Update. Pausing such a voice would mark it
    // Paused, and Resume would then play the clip again from its start.
    if (v->source && SourceEnded(*v)) {
        Stop(voice);
        return;
    }
    if (v->source) alSourcePause(v->source);
    v->state = State::Paused;
}

void OpenALAudioDevice::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || v->state != State::Paused) return;
    if (v->source) alSourcePlay(v->source);
    v->state = State::Playing;
}

void OpenALAudioDevice::SetVolume(VoiceId voice, float volume) {
    Voice* v = Find(voice);
    if (!v) return;
    v->volume = volume;
    if (v->source) PushGain(*v);
}

void OpenALAudioDevice::SetPitch(VoiceId voice, float pitch) {
    Voice* v = Find(voice);
    if (!v) return;
    // Kept as given, because Update passes it unclamped to AdvanceUnheardVoice; only the value
    // sent to the mixer is raised to kMinPitch.
    v->pitch = pitch;
    if (v->source) alSourcef(v->source, AL_PITCH, std::max(pitch, kMinPitch));
}

void OpenALAudioDevice::SetLoop(VoiceId voice, bool loop) {
    Voice* v = Find(voice);
    if (!v) return;
    v->loop = loop;
    if (v->source) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALAudioDevice::SetPanStereo(VoiceId voice, float pan) {
    Voice* v = Find(voice);
    if (!v) return;
    v->panStereo = pan;
    // A positional voice does not use the pan; it is sent later if SetSpatialBlend brings the
    // blend below 0.5.
    if (v->source && v->spatialBlend < 0.5f) PushPlacement(*v);
}

void OpenALAudioDevice::SetSpatialBlend(VoiceId voice, float blend) {
    Voice* v = Find(voice);
    if (!v) return;
    v->spatialBlend = blend;
    if (v->source) PushPlacement(*v);
}

void OpenALAudioDevice::SetMaxDistance(VoiceId voice, float distance) {
    Voice* v = Find(voice);
    if (!v) return;
    v->maxDistance = distance;
    if (v->source) PushPlacement(*v);
}

void OpenALAudioDevice::SetPosition(VoiceId voice, const Vector3& position) {
    Voice* v = Find(voice);
    if (!v) return;
    v->position = position;
    if (v->source && v->spatialBlend >= 0.5f) alSource3f(v->source, AL_POSITION, position.x, position.y, -position.z);
}

void OpenALAudioDevice::SetTime(VoiceId voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || !v->clip || v->state == State::Stopped) return;
    v->silentTime = std::clamp(seconds, 0.f, v->clip->length());
    if (!v->source) return;
    const auto it = m_Buffers.find(v->clip.get());
    const float end = it == m_Buffers.end() ? 0.f : it->second.seconds;
    alSourcef(v->source, AL_SEC_OFFSET, std::clamp(seconds, 0.f, MaxPlayOffset(end, v->clip->frequency())));
}

void OpenALAudioDevice::SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) {
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    // AL_ORIENTATION takes the forward and up vectors as six floats. Forward (0, 0, 1) becomes (0,
    // 0, -1).
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

bool OpenALAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    // Asks the mixer, so a voice that ran out answers false even before the next Update changes
    // its state.
    return v && v->state == State::Playing && (!v->source || !SourceEnded(*v));
}

float OpenALAudioDevice::GetTime(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || v->state == State::Stopped) return 0.f;
    if (!v->source) return v->silentTime;
    if (SourceEnded(*v)) return 0.f;
    ALfloat seconds = 0.f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioDevice::Update(float deltaSeconds) {
    for (auto& [id, v] : m_Voices) {
        if (v.state != State::Playing) continue;
        if (v.source) {
            if (SourceEnded(v)) {
                ReleaseSource(v);
                v.state = State::Stopped;
            }
            continue;
        }
        // A false answer marks the clip's end. A silent voice is not given a source midway, even
        // if one comes free; only its next Play tries again.
        if (!AdvanceUnheardVoice(v.silentTime, deltaSeconds, v.pitch, v.clip ? v.clip->length() : 0.f, v.loop))
            v.state = State::Stopped;
    }
}

}  // namespace Platform
