/*
 * Holds a body's settings and pending forces, and passes settings on to a Bullet body while
 * m_State is set, that is, while the body is in the physics world. OnEnable joins the world;
 * OnDisable and the destructor leave it. Changes of mass, centre of mass and kinematic mode mark
 * the state dirty, while gravity and frozen rotation go through ApplySettings at once. Velocities
 * are written straight to Bullet, but forces and moves only collect in members for the next step.
 */
#include "Platform/Physics/Rigidbody.h"

#include <cmath>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Physics/PhysicsInternal.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"

namespace Platform {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// NaN fails the comparison and infinity fails isfinite, so both become 0 just like a negative
// value.
float NonNegative(float v) { return v > 0.f && std::isfinite(v) ? v : 0.f; }

}  // namespace

Rigidbody::~Rigidbody() {
    // A body destroyed while still in the world has to leave it here, or the world would go on
    // referring to a dead component.
    if (m_State) m_State->world->RemoveBody(*this);
}

void Rigidbody::SetMass(float mass) {
    // Written as a negation so that NaN, for which mass > 0 is false, is refused too.
    if (!(mass > 0.f) || !std::isfinite(mass)) {
        Log::Warn("Rigidbody on '" + transform().PathFrom(nullptr) + "': mass " + std::to_string(mass) +
                  " refused (must be > 0)");
        return;
    }
    m_Mass = mass;
    if (m_State) m_State->dirty = true;
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (m_IsKinematic == kinematic) return;
    m_IsKinematic = kinematic;
    if (kinematic) {
        // Cleared directly, because SetVelocity and SetAngularVelocity return early once
        // m_IsKinematic is true.
        m_Velocity = m_AngularVelocity = Vector3(0.f);
        if (m_State) {
            m_State->rigid->setLinearVelocity(btVector3(0, 0, 0));
            m_State->rigid->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    if (m_State) m_State->dirty = true;
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (m_UseGravity == useGravity) return;
    m_UseGravity = useGravity;
    ApplySettings();
    // A sleeping body would stay hanging in the air when gravity comes back, so it is woken.
    if (m_State && useGravity) m_State->rigid->activate(true);
}

void Rigidbody::SetDrag(float drag) { m_Drag = NonNegative(drag); }

void Rigidbody::SetAngularDrag(float drag) { m_AngularDrag = NonNegative(drag); }

void Rigidbody::SetFreezeRotation(bool freeze) {
    if (m_FreezeRotation == freeze) return;
    m_FreezeRotation = freeze;
    // The flag is already set here, so the setter stores zero whatever it is given and passes that
    // to Bullet.
    if (freeze) SetAngularVelocity(Vector3(0.f));
    ApplySettings();
}

void Rigidbody::ApplySettings() {
    if (m_State) m_State->world->ApplyBodySettings(*m_State);
}

// In the world the simulation changes the velocity, so Bullet's value is the one to read; the
// member answers only outside it.
Vector3 Rigidbody::velocity() const { return m_State ? FromBullet(m_State->rigid->getLinearVelocity()) : m_Velocity; }

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!Finite(velocity) || m_IsKinematic) return;
    m_Velocity = velocity;
    if (m_State) {
        m_State->rigid->setLinearVelocity(ToBullet(velocity));
        // Bullet does not move a sleeping body, so a new velocity has no effect until the body is
        // awake.
        m_State->rigid->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return m_State ? FromBullet(m_State->rigid->getAngularVelocity()) : m_AngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    if (!Finite(velocity) || m_IsKinematic) return;
    m_AngularVelocity = m_FreezeRotation ? Vector3(0.f) : velocity;
    if (m_State) {
        m_State->rigid->setAngularVelocity(ToBullet(m_AngularVelocity));
        m_State->rigid->activate(true);
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Linear velocity plus ω × r: with ω = (0, 2, 0) and a point 3 along x from the centre of
    // mass, the rotation adds (0, 0, -6).
    if (!m_State) return m_Velocity + glm::cross(m_AngularVelocity, worldPoint - worldCenterOfMass());
    const btRigidBody& r = *m_State->rigid;
    // Despite its name, the Bullet call takes an offset from the centre of mass in world axes.
    return FromBullet(r.getVelocityInLocalPoint(ToBullet(worldPoint) - r.getCenterOfMassPosition()));
}

Vector3 Rigidbody::centerOfMass() const {
    if (m_State) return m_State->com;
    return m_CenterOfMass.value_or(Vector3(0.f));
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!Finite(local)) return;
    m_CenterOfMass = local;
    if (m_State) m_State->dirty = true;
}

void Rigidbody::ResetCenterOfMass() {
    m_CenterOfMass.reset();
    if (m_State) m_State->dirty = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // A dirty state has changes that are still to be applied to Bullet, so its centre may be out
    // of date and the transform is used instead.
    if (m_State && !m_State->dirty) return FromBullet(m_State->rigid->getCenterOfMassPosition());
    return transform().position() + transform().rotation() * centerOfMass();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Finite(force)) return;
    switch (mode) {
        case ForceMode::Force:
            m_Force += force;
            break;
        case ForceMode::Acceleration:
            // An acceleration held for one step is a velocity change: with a step of 0.02 s, 10
            // m/s² adds 0.2 m/s.
            m_VelocityDelta += force * Time::kFixedDeltaTime;
            break;
        case ForceMode::Impulse:
            m_Impulse += force;
            break;
        case ForceMode::VelocityChange:
            m_VelocityDelta += force;
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (!Finite(force) || !Finite(position)) return;
    AddForce(force, mode);
    // Using the same mode turns an impulse at a point into an angular impulse. A force (0, 10, 0)
    // applied 2 along x from the centre gives the torque (0, 0, 20).
    AddTorque(glm::cross(position - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Finite(torque)) return;
    switch (mode) {
        case ForceMode::Force:
            m_Torque += torque;
            break;
        case ForceMode::Acceleration:
            m_AngularVelocityDelta += torque * Time::kFixedDeltaTime;
            break;
        case ForceMode::Impulse:
            m_AngularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            m_AngularVelocityDelta += torque;
            break;
    }
}

void Rigidbody::MovePosition(const Vector3& position) {
    // A later call before the step replaces the earlier one, unlike forces, which add up.
    if (Finite(position)) m_MovePosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    float len = glm::length(rotation);
    // A quaternion of almost no length cannot be normalised, so it is ignored, as is one that is
    // not finite.
    if (len > 1e-6f && std::isfinite(len)) m_MoveRotation = rotation / len;
}

void Rigidbody::Sleep() {
    if (!m_State || m_IsKinematic) return;
    // Both velocities are cleared first, so the body does not take up its old motion again when it
    // wakes.
    m_State->rigid->setLinearVelocity(btVector3(0, 0, 0));
    m_State->rigid->setAngularVelocity(btVector3(0, 0, 0));
    m_State->rigid->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (m_State) m_State->rigid->activate(true);
}

bool Rigidbody::IsSleeping() const { return m_State && m_State->rigid->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::OnEnable() {
    // With no current engine there is no world to join, and m_State stays as it is.
    if (Engine* engine = Engine::Current()) engine->Physics().m_Impl->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_State) m_State->world->RemoveBody(*this);
}

bool Rigidbody::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    // The numbers are read into locals and stored only after the range checks below.
    float mass = m_Mass, drag = m_Drag, angularDrag = m_AngularDrag;
    Vector3 com(0.f);
    // A centre of (0, 0, 0) is a valid fixed centre, so its presence is noted separately; without
    // the key m_CenterOfMass is left alone.
    bool hasCom = properties.contains("centerOfMass");
    if (!PrefabJson::Read(properties, "mass", mass, error) || !PrefabJson::Read(properties, "drag", drag, error) ||
        !PrefabJson::Read(properties, "angularDrag", angularDrag, error) ||
        !PrefabJson::Read(properties, "isKinematic", m_IsKinematic, error) ||
        !PrefabJson::Read(properties, "useGravity", m_UseGravity, error) ||
        !PrefabJson::Read(properties, "freezeRotation", m_FreezeRotation, error) ||
        !PrefabJson::Read(properties, "centerOfMass", com, error)) {
        return false;
    }
    if (!(mass > 0.f)) {
        error = "property 'mass' must be greater than 0";
        return false;
    }
    if (drag < 0.f || angularDrag < 0.f) {
        error = std::string("property '") + (drag < 0.f ? "drag" : "angularDrag") + "' must not be negative";
        return false;
    }
    m_Mass = mass;
    m_Drag = drag;
    m_AngularDrag = angularDrag;
    if (hasCom) m_CenterOfMass = com;
    if (m_State) m_State->dirty = true;
    return true;
}

}  // namespace Platform
