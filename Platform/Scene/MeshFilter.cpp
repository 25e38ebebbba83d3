/*
 * Holds an object's mesh behind a shared pointer that is swapped only after the new mesh has been
 * accepted.
 */
#include "Platform/Scene/MeshFilter.h"

#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"

namespace Platform {

MeshFilter::MeshFilter() : m_Mesh(std::make_shared<const Mesh>()) {}

bool MeshFilter::SetMesh(std::shared_ptr<const Mesh> mesh) {
    // Kept as the message for a null mesh, where Validate isn't run.
    std::string error = "no mesh";
    if (!mesh || !mesh->Validate(error)) {
        std::string where = gameObject().transform().PathFrom(nullptr);
        Log::Warn("MeshFilter on '" + where + "': mesh refused: " + error);
        return false;
    }
    m_Mesh = std::move(mesh);
    return true;
}

bool MeshFilter::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    Mesh mesh;
    bool found = false;
    if (!PrefabJson::ReadMesh(properties, mesh, found, error)) return false;
    // Without mesh keys the current mesh stays. Otherwise a new object is made, so holders of the
    // old pointer see no change.
    if (found) m_Mesh = std::make_shared<const Mesh>(std::move(mesh));
    return true;
}

}  // namespace Platform
