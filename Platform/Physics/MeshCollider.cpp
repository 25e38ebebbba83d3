/*
 * Supplies the triangle shape for a collider, preferring its own mesh over the one on the object's
 * MeshFilter. Changes to the mesh or the convex flag go through ShapeChanged, and Shape looks the
 * mesh up afresh on each call.
 */
#include "Platform/Physics/MeshCollider.h"

#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Mesh.h"
#include "Platform/Scene/MeshFilter.h"
#include "Platform/Scene/Prefab.h"

namespace Platform {

bool MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh) {
    std::string error;
    // Null skips validation because it means falling back to the MeshFilter. A refused mesh leaves
    // the previous one and the built shape as they were.
    if (mesh && !mesh->Validate(error)) {
        Log::Warn(Describe("MeshCollider") + ": mesh refused: " + error);
        return false;
    }
    m_Mesh = std::move(mesh);
    ShapeChanged();
    return true;
}

void MeshCollider::SetConvex(bool convex) {
    if (m_Convex == convex) return;
    m_Convex = convex;
    ShapeChanged();
}

std::shared_ptr<const Mesh> MeshCollider::EffectiveMesh() const {
    if (m_Mesh) return m_Mesh;
    if (auto* filter = gameObject().GetComponent<MeshFilter>()) return filter->mesh();
    return nullptr;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.mesh = EffectiveMesh();
    if (!shape.mesh || shape.mesh->empty()) {
        Log::Warn(Describe("MeshCollider") + ": no triangles (none of its own and no MeshFilter mesh); it collides with nothing");
        // The default shape has Kind::None, so the mesh pointer already stored in the local shape
        // is not passed on.
        return {};
    }
    shape.kind = ColliderShape::Kind::Mesh;
    shape.convex = m_Convex;
    return shape;
}

bool MeshCollider::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    if (!Collider::Deserialize(properties, context, error) || !PrefabJson::Read(properties, "convex", m_Convex, error))
        return false;
    Mesh mesh;
    bool found = false;
    if (!PrefabJson::ReadMesh(properties, mesh, found, error)) return false;
    // Properties without a mesh leave m_Mesh as it is, so the MeshFilter fallback still works when
    // none was set.
    if (found) m_Mesh = std::make_shared<const Mesh>(std::move(mesh));
    ShapeChanged();
    return true;
}

}  // namespace Platform
