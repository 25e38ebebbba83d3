#pragma once
// A collider made of triangles: its own mesh, or else the MeshFilter's on the same object (taken
// when the shape is built). On a static object it collides with the triangles themselves; with
// `convex`, or whenever it belongs to a rigidbody, with their convex hull. It may be a trigger.

#include <memory>

#include "Platform/Physics/Collider.h"

namespace Platform {

class MeshCollider : public Collider {
public:
    /// The mesh set on the collider itself, or null (then the MeshFilter's is used).
    const std::shared_ptr<const Mesh>& mesh() const { return m_Mesh; }
    /// Sets the collider's own mesh (null: use the MeshFilter's). An invalid mesh is refused
    /// with a warning naming the object; answers whether it was taken.
    bool SetMesh(std::shared_ptr<const Mesh> mesh);
    bool convex() const { return m_Convex; }
    void SetConvex(bool convex);

    /// The mesh it collides with now: its own, the MeshFilter's, or null.
    std::shared_ptr<const Mesh> EffectiveMesh() const;

    ColliderShape Shape() const override;
    /// Reads "isTrigger", "convex" and an optional mesh ("vertices", "triangles" or "primitive",
    /// as MeshFilter does); a bad mesh fails naming the property.
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    std::shared_ptr<const Mesh> m_Mesh;
    bool m_Convex = false;
};

}  // namespace Platform
