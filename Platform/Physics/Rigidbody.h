#pragma once
// A body that physics moves: mass, velocity, forces. Its shape is the compound of the solid
// colliders on its object and on descendants that have no enabled Rigidbody of their own.
// A kinematic body is moved only by game code (its transform, or MovePosition/MoveRotation)
// and pushes dynamic bodies without being pushed back. It joins the physics world while enabled
// and active; settings made before that are kept and applied then.
//
// Forces and impulses accumulate until the next fixed step, act during it, and are then
// cleared: a force added once per frame acts during the step that follows, not during later ones.

#include <optional>

#include "Platform/Core/Math.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Scene/Component.h"

namespace Platform {

struct BodyState;

enum class ForceMode {
    /// Newtons, continuous over the step (scaled by mass).
    Force,
    /// m/s², continuous over the step, whatever the mass.
    Acceleration,
    /// N·s, an instant kick (scaled by mass).
    Impulse,
    /// m/s, an instant change of velocity, whatever the mass.
    VelocityChange,
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return m_Mass; }
    /// Sets the mass in kg; zero, negative or non-finite values are refused with a warning.
    void SetMass(float mass);
    bool isKinematic() const { return m_IsKinematic; }
    /// Switching to kinematic stops the body (velocities become zero).
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    /// Linear drag: each step velocity *= 1 / (1 + drag * dt). 0 by default.
    float drag() const { return m_Drag; }
    /// Negative values are taken as 0.
    void SetDrag(float drag);
    /// Angular drag, the same law on the angular velocity. 0.05 by default.
    float angularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    /// A body with frozen rotation only translates.
    bool freezeRotation() const { return m_FreezeRotation; }
    void SetFreezeRotation(bool freeze);

    /// World velocity in m/s (zero for a kinematic body unless MovePosition moves it).
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// World angular velocity in radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    /// Velocity of the body at a world point (linear plus the rotation's share).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    /// Centre of mass in the object's local space: the volume-weighted centre of its solid
    /// colliders unless set.
    Vector3 centerOfMass() const;
    /// Fixes the centre of mass (local space) until ResetCenterOfMass.
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    /// Adds a force (or impulse, see ForceMode) through the centre of mass for the next step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point: the force plus the torque about the centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    /// Adds a torque (N·m, or its ForceMode equivalents) for the next step.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Moves the body to a world position in the next step: a kinematic body travels there (and
    /// pushes what is in the way), a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    /// Turns the body to a world rotation in the next step, like MovePosition.
    void MoveRotation(const Quaternion& rotation);

    /// Puts the body to sleep (still) until something wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    /// Reads "mass" (> 0), "isKinematic", "useGravity", "drag" and "angularDrag" (>= 0),
    /// "freezeRotation" and "centerOfMass".
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    void ApplySettings();

    BodyState* m_State = nullptr;
    float m_Mass = 1.f;
    bool m_IsKinematic = false;
    bool m_UseGravity = true;
    float m_Drag = 0.f;
    float m_AngularDrag = 0.05f;
    bool m_FreezeRotation = false;
    std::optional<Vector3> m_CenterOfMass;
    // Kept while out of the world.
    Vector3 m_Velocity{0.f};
    Vector3 m_AngularVelocity{0.f};
    // Accumulated until the next step: forces (N, N·m), impulses (N·s, N·m·s), and the
    // mass-free modes as velocity changes (m/s, rad/s).
    Vector3 m_Force{0.f};
    Vector3 m_Torque{0.f};
    Vector3 m_Impulse{0.f};
    Vector3 m_AngularImpulse{0.f};
    Vector3 m_VelocityDelta{0.f};
    Vector3 m_AngularVelocityDelta{0.f};
    std::optional<Vector3> m_MovePosition;
    std::optional<Quaternion> m_MoveRotation;
};

}  // namespace Platform
