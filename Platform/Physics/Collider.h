#pragma once
// The common base of colliders: a shape on an object that physics keeps apart from other shapes
// (solid) or reports overlaps for (trigger). Its tag and layer are its object's. A collider
// belongs to the nearest enabled Rigidbody on its object or above it, whose compound shape it
// joins; without one it is static. It joins the physics world while enabled and active.
// Shapes take their object's world scale (lossy scale).

#include <memory>

#include "Platform/Core/Math.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class Rigidbody;
struct Mesh;
struct ColliderState;

/// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{0.f};
    /// Half the size.
    Vector3 extents{0.f};

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.f; }
    bool Contains(const Vector3& p) const;
};

/// What a collider puts into the world, in its own frame before scaling.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Mesh };
    Kind kind = Kind::None;
    /// Box: full size.
    Vector3 size{0.f};
    /// Sphere: radius.
    float radius = 0.f;
    /// Mesh: the triangles, and whether to collide with their convex hull instead.
    std::shared_ptr<const Mesh> mesh;
    bool convex = false;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return m_IsTrigger; }
    /// A trigger reports overlaps (OnTrigger...) and lets everything pass through.
    void SetIsTrigger(bool trigger);
    /// Offset of the shape in the object's local space.
    const Vector3& center() const { return m_Center; }
    void SetCenter(const Vector3& center);

    /// The rigidbody this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the shape where physics last placed it; empty, at the object's
    /// position, while the collider is not in the world or has no shape.
    Bounds bounds() const;

    /// The shape this collider contributes, or Kind::None (a shape problem is logged, naming the object).
    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    /// Reads "isTrigger" and "center".
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

protected:
    /// Rebuilds the shape at the next step (after a size or mesh change).
    void ShapeChanged();
    /// "Collider on 'path'" for log lines.
    std::string Describe(const char* type) const;
    /// The world-side state while the collider is in the world, else null.
    ColliderState* State() const { return m_State; }

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    ColliderState* m_State = nullptr;
    bool m_IsTrigger = false;
    Vector3 m_Center{0.f};
};

}  // namespace Platform
