/*
 * Keeps the camera in its scene's drawn list while it is enabled and reads its view settings from
 * a template.
 */
#include "Platform/Scene/Camera.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Scene.h"

namespace Platform {

void Camera::OnEnable() { gameObject().scene().AddDrawn(*this); }

void Camera::OnDisable() { gameObject().scene().RemoveDrawn(*this); }

bool Camera::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    // Read into a local so that the value passes through SetFieldOfView's clamp: 200 becomes 179.
    float fov = m_FieldOfView;
    if (!PrefabJson::Read(properties, "fieldOfView", fov, error) || !PrefabJson::Read(properties, "near", m_Near, error) ||
        !PrefabJson::Read(properties, "far", m_Far, error) || !PrefabJson::Read(properties, "depth", m_Depth, error)) {
        return false;
    }
    // The negated comparison also refuses NaN, which a plain "<= 0" test would let through.
    if (!(m_Near > 0.f)) {
        error = "property 'near' must be above 0";
        return false;
    }
    if (!(m_Far > m_Near)) {
        error = "property 'far' must be beyond 'near'";
        return false;
    }
    SetFieldOfView(fov);
    return true;
}

}  // namespace Platform
