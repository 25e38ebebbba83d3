#pragma once
// A camera: what the renderer looks through. Cameras draw in order of their depth (lowest
// first); the first one clears the drawable and draws the sky, later ones only clear depth and
// draw over it.

#include "Platform/Scene/Component.h"

namespace Platform {

class Camera : public Component {
public:
    float fieldOfView() const { return m_FieldOfView; }
    /// Sets the vertical field of view in degrees (clamped to 1..179).
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees < 1.f ? 1.f : (degrees > 179.f ? 179.f : degrees); }
    float nearClipPlane() const { return m_Near; }
    float farClipPlane() const { return m_Far; }
    /// Drawing order among cameras (lower first, 0 by default).
    float depth() const { return m_Depth; }
    void SetDepth(float depth) { m_Depth = depth; }

    /// Lists the component in its scene's DrawnComponents while it is enabled and active.
    void OnEnable() override;
    void OnDisable() override;
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    float m_FieldOfView = 60.f;
    float m_Near = 0.3f;
    float m_Far = 1000.f;
    float m_Depth = 0.f;
};

}  // namespace Platform
