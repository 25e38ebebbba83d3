#pragma once
// A ray-cast wheel on a rigidbody. Every fixed step it casts a ray from the wheel's top (`center`
// in the object's space) down the body's -up over suspensionDistance + radius, skipping its own
// body and triggers. On a hit it pushes the body up at the contact with a spring-damper
// (spring × compression + damper × compression speed, never pulling), grips sideways up to
// friction × that load, drives with motorTorque / radius and resists rolling with
// brakeTorque / radius. The suspension impulse never exceeds what would stop the wheel's share of
// the body in one step, so light bodies stay stable too. It has no shape of its own.

#include "Platform/Physics/Collider.h"

namespace Platform {

/// Where a grounded wheel touches.
struct WheelHit {
    Collider* collider = nullptr;
    Vector3 point{0.f};
    Vector3 normal{0.f};
    /// Suspension force of the last step, in newtons.
    float force = 0.f;
};

class WheelCollider : public Collider {
public:
    /// Wheel radius, 0.35 by default.
    float radius() const { return m_Radius; }
    float suspensionDistance() const { return m_SuspensionDistance; }
    /// Spring stiffness in N/m, 35000 by default.
    float spring() const { return m_Spring; }
    /// Damping in N·s/m, 4500 by default.
    float damper() const { return m_Damper; }
    float brakeTorque() const { return m_BrakeTorque; }
    float motorTorque() const { return m_MotorTorque; }
    /// Wheel mass in kg, data only (the wheel spin is not simulated), 20 by default.
    float mass() const { return m_WheelMass; }
    /// Friction coefficient of the tyre (grip = friction × load), 1 by default.
    float friction() const { return m_Friction; }
    /// Setters clamp: radius to at least 0.01, the others to at least 0 (motorTorque is signed).
    void SetRadius(float radius);
    void SetSuspensionDistance(float distance);
    void SetSpring(float spring);
    void SetDamper(float damper);
    void SetBrakeTorque(float torque);
    void SetMotorTorque(float torque) { m_MotorTorque = torque; }
    void SetMass(float mass);
    void SetFriction(float friction);

    /// The wheel touched the ground in the last step.
    bool isGrounded() const { return m_Grounded; }
    /// The ground contact of the last step; false when not grounded.
    bool GetGroundHit(WheelHit& hit) const;
    /// The wheel centre in world space (on the ground: the hit point raised by the radius along
    /// the body's up; in the air: fully extended) and the body's rotation.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    ColliderShape Shape() const override { return {}; }
    void OnDisable() override;
    /// Reads "center", "radius" (> 0), "suspensionDistance", "spring", "damper", "brakeTorque",
    /// "mass" (>= 0) and "motorTorque", "friction" (>= 0).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    friend struct PhysicsWorld::Impl;

    float m_Radius = 0.35f;
    float m_SuspensionDistance = 0.3f;
    float m_Spring = 35000.f;
    float m_Damper = 4500.f;
    float m_BrakeTorque = 0.f;
    float m_MotorTorque = 0.f;
    float m_WheelMass = 20.f;
    float m_Friction = 1.f;

    // Result of the last step.
    bool m_Grounded = false;
    float m_Extension = 0.f;    // distance from the top down to the wheel centre
    float m_HitDistance = 0.f;  // distance from the top down to the ground
    int m_HitColliderId = 0;
    Vector3 m_HitPoint{0.f};
    Vector3 m_HitNormal{0.f};
    float m_Force = 0.f;
};

}  // namespace Platform
