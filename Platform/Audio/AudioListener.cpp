/*
 * Keeps a list of the enabled listeners and sends the world pose of the newest one to the running
 * engine's audio device, on enabling and at each update. When that one is disabled, the one
 * enabled before it takes over at once.
 */
#include "Platform/Audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"

namespace Platform {

namespace {
// Enabled listeners, oldest first; the last one is the ear.
std::vector<AudioListener*>& Enabled() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}
}  // namespace

AudioListener::~AudioListener() { Unregister(); }

AudioListener* AudioListener::Active() { return Enabled().empty() ? nullptr : Enabled().back(); }

void AudioListener::OnEnable() {
    auto& enabled = Enabled();
    if (!enabled.empty()) {
        Log::Warn("several audio listeners are enabled: the one on '" + name() + "' takes over from the one on '" +
                  enabled.back()->name() + "'");
    }
    enabled.push_back(this);
    PushPose();
}

void AudioListener::OnDisable() {
    // Asked before Unregister, after which this listener can no longer be the last.
    bool wasActive = Active() == this;
    Unregister();
    if (wasActive && Active()) Active()->PushPose();
}

void AudioListener::Update() {
    if (Active() == this) PushPose();
}

void AudioListener::PushPose() {
    Engine* engine = Engine::Current();
    // Without a running engine there is no device to tell.
    if (!engine) return;
    const Transform& t = transform();
    engine->Audio().SetListener(t.position(), t.forward(), t.up());
}

void AudioListener::Unregister() {
    auto& enabled = Enabled();
    // Does nothing if the listener is not in the list, so the destructor may follow OnDisable.
    enabled.erase(std::remove(enabled.begin(), enabled.end(), this), enabled.end());
}

}  // namespace Platform
