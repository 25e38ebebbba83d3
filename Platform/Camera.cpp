/*
 * Loads a camera's view settings from JSON, stopping at the first property that fails to read.
 */
#include "Platform/Camera.h"

#include "Platform/Prefab.h"

namespace Platform {

bool Camera::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    // Starts from the present value and is stored through the setter.
    float fov = m_FieldOfView;
    if (!PrefabJson::Read(properties, "fieldOfView", fov, error) || !PrefabJson::Read(properties, "near", m_Near, error) ||
        !PrefabJson::Read(properties, "far", m_Far, error)) {
        return false;
    }
    SetFieldOfView(fov);
    return true;
}

}  // namespace Platform
