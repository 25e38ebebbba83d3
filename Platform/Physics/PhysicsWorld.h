#pragma once
// The physics of the scene, over Bullet: rigid bodies, colliders, triggers, contact callbacks,
// ray-cast wheels, queries. One world per engine, stepped in fixed steps of 0.02 s of game time;
// colliders and rigidbodies join the running engine's world (Engine::Current()->Physics()) when
// they are enabled.
//
// One fixed step, in order:
//   1. colliders find their rigidbody (the nearest enabled one on their object or above it);
//      the solid colliders of a rigidbody form its compound shape
//   2. poses changed by game code since the last step are pushed to the bodies: a teleport;
//      dynamic bodies keep their velocity, kinematic bodies stand still at the new pose
//   3. forces added since the last step are applied (and then cleared); wheels cast their rays
//      and push on their bodies
//   4. Bullet steps once (drag: velocity *= 1 / (1 + drag * dt))
//   5. dynamic bodies' poses are written back to their transforms (world pose, whatever the parent)
//   6. trigger and contact callbacks run (see PhysicsListener), then pending destroys are carried out
// Single thread, fixed order: the same inputs give the same results.

#include <memory>
#include <vector>

#include "Platform/Core/Math.h"

namespace Platform {

class Collider;
class Rigidbody;

/// Every layer, for query masks.
inline constexpr int kAllLayers = -1;
/// Layers are 0..31.
inline constexpr int kLayerCount = 32;

/// What a ray query hit.
struct RaycastHit {
    Collider* collider = nullptr;
    /// The hit collider's rigidbody, or null when it is static.
    Rigidbody* rigidbody = nullptr;
    Vector3 point{0.f};
    /// Surface normal at the hit, facing the ray's origin side.
    Vector3 normal{0.f};
    /// Distance from the ray origin.
    float distance = 0.f;
    /// Triangle index for mesh colliders, otherwise -1.
    int triangleIndex = -1;
};

class PhysicsWorld {
public:
    /// Steps run by one Simulate call at most; time beyond them is dropped, so a slow frame does
    /// not make the next one slower.
    static constexpr int kMaxStepsPerFrame = 5;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Gravity (0, -9.81, 0) by default.
    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);

    /// Adds `scaledDelta` seconds of game time and runs every whole fixed step now due.
    /// Zero or negative time runs nothing.
    void Simulate(float scaledDelta);
    /// Runs one fixed step at once, whatever the time (tests and benchmarks).
    void Step();
    /// Fixed steps run since the world was made.
    long long StepCount() const;

    /// The closest collider along a ray from `origin` in `direction` (need not be normalised)
    /// within `maxDistance`, on a layer in `layerMask`; triggers only with `hitTriggers`. A zero
    /// direction or a distance that is not positive finds nothing.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit, int layerMask = kAllLayers,
                 bool hitTriggers = false);
    /// Every collider overlapping a sphere, in creation order, appended to `results`; answers how many.
    int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask = kAllLayers,
                      bool hitTriggers = false);

    /// Makes two colliders pass through each other (no contact, no trigger callback), or collide
    /// again. Lasts while both stay enabled; ignoring needs both enabled (otherwise a warning).
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    /// Makes every collider on layer `a` pass through every collider on layer `b`, or not.
    /// Layers outside 0..31 are refused with a warning.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    /// Number of enabled colliders and rigidbodies in the world (tests and statistics).
    int ColliderCount() const;
    int RigidbodyCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Platform
