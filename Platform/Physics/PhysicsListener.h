#pragma once
// What physics tells the scene. A component that also derives from PhysicsListener hears about
// the colliders on its own object and, when they belong to a rigidbody on another object, the
// rigidbody's object hears too. Callbacks run on the main thread right after the fixed step
// that found the change, in a fixed order (trigger exits, trigger enters, trigger stays, then
// contact begins; pairs in the order their colliders joined the world). A callback may destroy
// objects, disable components or move bodies: later callbacks of that step skip what is gone.

#include "Platform/Core/Math.h"

namespace Platform {

class Collider;
class GameObject;
class Rigidbody;

/// A contact that began during the last fixed step, as seen from one of its two colliders.
struct Collision {
    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's rigidbody, or null when it is static.
    Rigidbody* rigidbody = nullptr;
    /// The collider on this side.
    Collider* thisCollider = nullptr;
    /// The middle of the contact points, in world space.
    Vector3 point{0.f};
    /// Contact normal pointing from the other collider toward this one.
    Vector3 normal{0.f};
    /// Velocity of the other side minus velocity of this side at the contact point, just before
    /// the step in which they met.
    Vector3 relativeVelocity{0.f};
    /// Number of contact points.
    int contactCount = 0;

    /// The other collider's object.
    GameObject& gameObject() const;
};

class PhysicsListener {
public:
    virtual ~PhysicsListener() = default;
    /// The first step in which `other` overlaps one of this object's colliders, one of them a trigger.
    virtual void OnTriggerEnter(Collider& other) {}
    /// Every later step while the overlap lasts.
    virtual void OnTriggerStay(Collider& other) {}
    /// The first step in which they no longer overlap. Not called when either collider is
    /// disabled or destroyed while overlapping.
    virtual void OnTriggerExit(Collider& other) {}
    /// The first step in which two solid colliders touch (again).
    virtual void OnCollisionEnter(const Collision& collision) {}
};

}  // namespace Platform
