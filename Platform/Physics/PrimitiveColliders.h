#pragma once
// The two primitive colliders: a box and a sphere, each around `center` in the object's space.

#include "Platform/Physics/Collider.h"

namespace Platform {

class BoxCollider : public Collider {
public:
    /// Full size of the box in the object's local space, (1, 1, 1) by default.
    const Vector3& size() const { return m_Size; }
    /// Sets the size; negative components are taken as their absolute value.
    void SetSize(const Vector3& size);

    ColliderShape Shape() const override;
    /// Reads "isTrigger", "center" and "size" (no negative component).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    Vector3 m_Size{1.f};
};

class SphereCollider : public Collider {
public:
    /// Radius in the object's local space (scaled by the largest scale component), 0.5 by default.
    float radius() const { return m_Radius; }
    /// Sets the radius; a negative radius is taken as its absolute value.
    void SetRadius(float radius);

    ColliderShape Shape() const override;
    /// Reads "isTrigger", "center" and "radius" (not negative).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    float m_Radius = 0.5f;
};

}  // namespace Platform
