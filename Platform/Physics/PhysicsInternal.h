#pragma once
// The Bullet side of the physics world, shared by the physics sources (PhysicsWorld.cpp,
// PhysicsContacts.cpp, Rigidbody.cpp, Collider.cpp, WheelCollider.cpp). Game code never
// includes it: the public headers keep Bullet out of sight.
//
// Bullet objects:
//   - a Rigidbody is one btRigidBody whose shape is a btCompoundShape of its solid colliders;
//     its Bullet transform sits at the centre of mass (object pose * centre of mass offset)
//   - a static solid collider, and every trigger, has a btCollisionObject of its own; a trigger
//     that belongs to a rigidbody rides along with it (kinematic, no contact response)
//   - a wheel has no Bullet object; it casts rays before each step
// Collision objects carry their state in the user pointer and its kind in the user index.

#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "Platform/Core/Math.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Scene/Transform.h"

namespace Platform {

class GameObject;
class Rigidbody;
class WheelCollider;

inline btVector3 ToBullet(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBullet(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBullet(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBullet(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

/// A position and rotation, without scale.
struct Pose {
    Vector3 position{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};

    bool operator==(const Pose& o) const { return position == o.position && rotation == o.rotation; }
    /// This pose followed by a pose expressed in its frame.
    Pose operator*(const Pose& local) const { return {position + rotation * local.position, rotation * local.rotation}; }
    static Pose Offset(const Vector3& p) { return {p, Quaternion(1.f, 0.f, 0.f, 0.f)}; }
};
inline btTransform ToBullet(const Pose& p) { return btTransform(ToBullet(p.rotation), ToBullet(p.position)); }
inline Pose FromBullet(const btTransform& t) { return {FromBullet(t.getOrigin()), FromBullet(t.getRotation())}; }

/// What the user pointer of a Bullet collision object is.
enum ObjectTag : int { kTagNone = 0, kTagBody = 1, kTagCollider = 2 };

struct BodyState;

struct ColliderState {
    PhysicsWorld::Impl* world = nullptr;
    Collider* collider = nullptr;
    WheelCollider* wheel = nullptr;        // set for wheels, which have no shape
    const Transform* transform = nullptr;  // the collider's, which it keeps for life
    int id = 0;
    BodyState* owner = nullptr;  // the rigidbody it moves with
    bool attached = false;       // placed in the world (own object, compound child or wheel list)
    bool trigger = false;        // as attached

    // The Bullet shape (null: contributes nothing) and what it was built from; a triangle
    // mesh shape reads the vertex and index arrays, so it is declared after them.
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0.f;
    Vector3 builtScale{-1.f};
    bool isMesh = false;
    bool builtHull = false;
    bool shapeDirty = true;

    // Own collision object (static solid collider or any trigger); null for compound children.
    std::unique_ptr<btCollisionObject> object;
    int childIndex = -1;
    // Own object: the world pose last given to Bullet. Compound child or riding trigger: the
    // pose in the owner's (unscaled) frame.
    Pose pose;
    // Its transform's change count and centre when last synced and pushed, and the bodies' and
    // parents' generations its owner was resolved against: unchanged static colliders are
    // skipped, and attachedRigidbody answers the owner while the generations hold.
    unsigned long long syncedChange = ~0ull, pushedChange = ~0ull;
    unsigned long long syncedBodies = ~0ull, syncedParents = ~0ull;
    Vector3 pushedCenter{0.f};
    // With an owner, what its pose under the owner was synced from: the local change counts of the
    // transforms from the collider's up to the owner's (summed), its centre and the owner's scale.
    // While these and the generations hold, the structure check has nothing to do for it.
    unsigned long long syncedLocal = ~0ull;
    Vector3 syncedCenter{0.f};
    Vector3 syncedOwnerScale{0.f};
};

struct BodyState {
    PhysicsWorld::Impl* world = nullptr;
    Rigidbody* body = nullptr;
    int id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    bool inWorld = false;
    bool kinematic = false;                 // as given to Bullet
    bool dirty = true;                      // compound to rebuild at the next sync
    std::vector<ColliderState*> children;   // solid colliders, in compound order
    std::vector<ColliderState*> followers;  // triggers riding on the body
    std::vector<ColliderState*> wheels;
    Vector3 com{0.f};                // centre of mass in the object's unscaled frame
    Pose lastPose;                   // the transform's world pose when last pushed or written back
    std::optional<Pose> moveTarget;  // a kinematic MovePosition/MoveRotation of this step
    // Just before the step, for contact velocities.
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
    btVector3 preCom{0, 0, 0};

    /// The object's world pose from the Bullet transform.
    Pose ObjectPose() const { return FromBullet(rigid->getWorldTransform()) * Pose::Offset(-com); }
    /// Velocity at a world point just before the step.
    Vector3 PreStepVelocityAt(const Vector3& p) const { return FromBullet(preLinear + preAngular.cross(ToBullet(p) - preCom)); }
};

/// Bullet's dynamics world with a hook between collision detection and the solver.
class HookedDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    PhysicsWorld::Impl* impl = nullptr;
    void solveConstraints(btContactSolverInfo& info) override;
};

/// Decides which pairs of Bullet objects are worth testing at all.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

enum class EventKind { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };

/// One pair of colliders touching after a step (ids a < b).
struct Touch {
    int a = 0, b = 0;
    bool trigger = false;
    Vector3 point{0.f};     // sum of the contact points while gathering, then their middle
    Vector3 normalBA{0.f};  // from b toward a
    int count = 0;
    int order = 0;  // where Bullet reported it among the step's contact points
    /// By pair, then by report order, so each pair's points are summed in Bullet's order.
    bool operator<(const Touch& o) const { return a != o.a ? a < o.a : b != o.b ? b < o.b : order < o.order; }
};

struct PhysicsEvent {
    EventKind kind;
    Touch touch;
    Vector3 relativeVelocityBA{0.f};  // velocity of b minus velocity of a
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    // Registration (components call these from OnEnable/OnDisable).
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    /// Gives the body's settings (mass, kinematic, gravity, freeze) to Bullet.
    void ApplyBodySettings(BodyState& body);

    // The step, in order.
    void Step();
    /// Brings every collider's Bullet side up to date, unless StructureEpoch() is as at the last pass.
    void SyncStructure();
    void SyncColliders();
    void PushPoses(bool applyMoves);
    void ApplyForces();
    void UpdateWheels();
    void PlaceFollowers();
    void ReadBack();
    /// The step's trigger and contact events, in delivery order; valid until the next step gathers.
    const std::vector<PhysicsEvent>& GatherEvents();
    void Deliver(const std::vector<PhysicsEvent>& events);
    /// The physics listeners among `object`'s components, kept until any object's components change.
    const std::vector<std::pair<std::weak_ptr<Component>, PhysicsListener*>>& ListenersOf(const GameObject& object);
    /// Runs inside Bullet's step, after collision detection: drops contacts of pairs that must
    /// not collide and applies drag.
    void BeforeSolve();

    // Structure.
    BodyState* ResolveOwner(Transform& t) const;
    void BuildShape(ColliderState& s, const Vector3& scale, bool hull);
    void Attach(ColliderState& s);
    void Detach(ColliderState& s);
    void RebuildBody(BodyState& b);
    void RemoveFromWorld(BodyState& b);
    /// The collider's pose in its owner's unscaled frame, from the local poses between them.
    Pose RelativePose(const ColliderState& s) const;
    /// The collider's shape pose in the world, from its transform.
    Pose WorldShapePose(const Collider& c) const;
    /// The local change counts of the transforms from `t` up to `owner`'s, `owner`'s excluded, summed.
    static unsigned long long LocalChangesBelow(const Transform& t, const BodyState& owner);
    /// Whether nothing the structure check reads for an attached collider has changed since its last sync.
    bool SyncedAsBefore(const ColliderState& s, bool trigger) const;
    /// Asks the transforms the structure check and the push read for `s` to count their changes
    /// in Transform::WatchedChanges: its world pose (no owner), the local poses up to `owner`'s
    /// transform, and the scales up to the root.
    static void WatchTransforms(const ColliderState& s, const BodyState* owner);
    /// Moves whenever anything the structure check or the static push reads may have changed: a
    /// watched transform, a parent, a body joining or leaving, a collider joining, leaving or
    /// changing its centre, trigger flag or shape.
    unsigned long long StructureEpoch() const {
        return Transform::WatchedChanges() + Transform::ParentChanges() + bodiesGeneration + colliderChanges;
    }

    // Lookups and filters.
    ColliderState* ColliderAt(const btCollisionObject* object, int childIndex) const;
    ColliderState* FindCollider(int id) const;
    bool ShouldCollide(const ColliderState& a, const ColliderState& b) const;
    bool LayersCollide(int a, int b) const;
    Bounds BoundsOf(const ColliderState& s) const;

    /// The closest hit along a ray, skipping `exclude` (a body) and what the filters reject.
    ColliderState* CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit, int layerMask,
                           bool hitTriggers, const btCollisionObject* exclude);

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    HookedDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    Vector3 gravity{0.f, -9.81f, 0.f};
    double accumulator = 0.0;
    long long stepCount = 0;
    int nextId = 1;
    bool stepping = false;
    /// Counts rigidbodies joining and leaving, which can change any collider's owner.
    unsigned long long bodiesGeneration = 0;
    /// Counts colliders joining and leaving and changes of their centre, trigger flag and shape.
    unsigned long long colliderChanges = 0;
    /// StructureEpoch() when the structure check and the static push last went over every collider:
    /// while it holds, both have nothing to do for any collider.
    unsigned long long syncedEpoch = ~0ull, pushedEpoch = ~0ull;

    std::vector<std::unique_ptr<ColliderState>> colliders;  // in registration (id) order
    std::vector<std::unique_ptr<BodyState>> bodies;         // in registration order
    std::unordered_map<const GameObject*, BodyState*> bodyByObject;
    std::unordered_map<int, ColliderState*> colliderById;
    /// The physics listeners among each object's components, as they were at `listenerChanges`
    /// (GameObject::ComponentListChanges).
    std::unordered_map<const GameObject*, std::vector<std::pair<std::weak_ptr<Component>, PhysicsListener*>>> listeners;
    unsigned long long listenerChanges = ~0ull;
    std::set<std::pair<int, int>> ignoredPairs;
    unsigned layerMasks[kLayerCount];

    std::vector<Touch> triggers;  // overlapping after the last step, sorted
    std::vector<Touch> contacts;  // touching after the last step, sorted
    // Kept between steps so that gathering allocates nothing once they have grown.
    std::vector<Touch> gatheredPoints, gatheredTriggers, gatheredContacts;
    std::vector<PhysicsEvent> gatheredKinds[4];  // exits, enters, stays, begins
    std::vector<PhysicsEvent> gatheredEvents;
    /// One body's wheels in UpdateWheels: what each ray hit (in wheel order), and the forces to apply.
    struct WheelPush {
        btVector3 force, at;
        ColliderState* ground;  // a dynamic body's collider, pushed back
    };
    std::vector<ColliderState*> wheelGrounds;
    /// The bodies ReadBack writes back, with their depth in the object tree.
    std::vector<std::pair<int, BodyState*>> readBackOrder;
    std::vector<WheelPush> wheelPushes;
};

}  // namespace Platform
