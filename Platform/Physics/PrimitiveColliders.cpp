/*
 * Keeps the dimensions of two simple shapes non-negative and hands them out as ColliderShape
 * descriptions. Both setters store the value and then call ShapeChanged, and Deserialize ends in
 * the same setter.
 */
#include "Platform/Physics/PrimitiveColliders.h"

#include <cmath>

#include "Platform/Scene/Prefab.h"

namespace Platform {

void BoxCollider::SetSize(const Vector3& size) {
    m_Size = glm::abs(size);
    ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = m_Size;
    return shape;
}

bool BoxCollider::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    if (!Collider::Deserialize(properties, context, error)) return false;
    // Read into a copy, so a failed read or a negative component leaves m_Size as it was.
    Vector3 size = m_Size;
    if (!PrefabJson::Read(properties, "size", size, error)) return false;
    // SetSize would turn -2 into 2 without complaint, so a negative size in a prefab is reported
    // before it gets there.
    if (size.x < 0.f || size.y < 0.f || size.z < 0.f) {
        error = "property 'size' must not have a negative component";
        return false;
    }
    SetSize(size);
    return true;
}

void SphereCollider::SetRadius(float radius) {
    m_Radius = std::fabs(radius);
    ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = m_Radius;
    return shape;
}

bool SphereCollider::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    if (!Collider::Deserialize(properties, context, error)) return false;
    float radius = m_Radius;
    if (!PrefabJson::Read(properties, "radius", radius, error)) return false;
    // A radius of 0 passes.
    if (radius < 0.f) {
        error = "property 'radius' must not be negative";
        return false;
    }
    SetRadius(radius);
    return true;
}

}  // namespace Platform
