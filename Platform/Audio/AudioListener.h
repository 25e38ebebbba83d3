#pragma once
// The ear of the scene. The audio device hears from the one enabled listener, following its
// object's world pose every frame. Enabling a listener while another is enabled makes the newer
// one the ear (with a warning); disabling it hands back to the one enabled before it. Which
// listener is the ear is a rule among the listeners themselves (as the canvases keep their list
// of active canvases), not a part of the engine.

#include "Platform/Scene/Component.h"

namespace Platform {

class AudioListener : public Component {
public:
    ~AudioListener() override;

    /// The listener the device follows: the most recently enabled of those enabled, or null.
    static AudioListener* Active();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool WantsUpdate() const override { return true; }

private:
    /// Sends this listener's world pose to the running engine's device, if an engine runs.
    void PushPose();
    void Unregister();
};

}  // namespace Platform
