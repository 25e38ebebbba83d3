/*
 * Connects a collider component to the physics world and answers questions about it from either
 * side. Enabling registers it with the running engine's physics; while m_State is set, setters
 * report their changes through the world's colliderChanges counter, and queries use the world's
 * data. With m_State null, setters only store their values and queries fall back to the transform
 * hierarchy.
 */
#include "Platform/Physics/Collider.h"

#include "Platform/Core/Engine.h"
#include "Platform/Physics/PhysicsInternal.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"

namespace Platform {

// Points on the faces count as inside, so a box of zero extents still contains its center.
bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

Collider::~Collider() {
    if (m_State) m_State->world->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    m_IsTrigger = trigger;
    if (m_State) ++m_State->world->colliderChanges;
}

void Collider::SetCenter(const Vector3& center) {
    m_Center = center;
    if (m_State) ++m_State->world->colliderChanges;
}

// The cached owner is used only while both the world's body generation and the global
// parent-change count match those of the last sync. Otherwise the walk starts at this object and
// goes up, skipping inactive bodies: a disabled body here yields to an enabled one on the parent.
Rigidbody* Collider::attachedRigidbody() const {
    // In the world, the body physics resolved at the last step, unless a body joined or left or an
    // object changed parent since.
    if (m_State && m_State->attached && m_State->owner && m_State->syncedBodies == m_State->world->bodiesGeneration &&
        m_State->syncedParents == Transform::ParentChanges())
        return m_State->owner->body;
    thread_local std::vector<Rigidbody*> bodies;  // kept between calls, so a lookup allocates nothing
    for (Transform* t = &transform(); t; t = t->parent()) {
        bodies.clear();
        t->gameObject().GetComponents(bodies);
        for (Rigidbody* rb : bodies) {
            if (rb->isActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    if (m_State) {
        // Structural changes are synced first, so that the box is not read from an outdated
        // arrangement.
        m_State->world->SyncStructure();
        return m_State->world->BoundsOf(*m_State);
    }
    return {transform().position(), Vector3(0.f)};
}

void Collider::OnEnable() {
    if (Engine* engine = Engine::Current()) engine->Physics().m_Impl->AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_State) m_State->world->RemoveCollider(*this);
}

bool Collider::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    return PrefabJson::Read(properties, "isTrigger", m_IsTrigger, error) &&
           PrefabJson::Read(properties, "center", m_Center, error);
}

void Collider::ShapeChanged() {
    if (!m_State) return;
    // Unlike a trigger or center change, this also marks the shape itself for rebuilding.
    m_State->shapeDirty = true;
    ++m_State->world->colliderChanges;
}

std::string Collider::Describe(const char* type) const {
    return std::string(type) + " on '" + transform().PathFrom(nullptr) + "'";
}

}  // namespace Platform
