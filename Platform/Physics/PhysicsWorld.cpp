/*
 * Couples Bullet's simulation to the scene's transforms in both directions. Colliders and
 * rigidbodies are registered first; SyncColliders later decides which body owns each collider and
 * marks bodies dirty, and RebuildBody turns a dirty body's solid colliders into one compound.
 * Within a step, PushPoses carries scene changes into Bullet and ReadBack carries the results out,
 * with lastPose telling the two sources of movement apart. Change counters and epochs let
 * unchanged colliders be skipped. Shapes belong to the collider states while Bullet and the bodies
 * hold raw pointers to them, so detaching has to come before rebuilding or freeing.
 */
#include "Platform/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Physics/PhysicsInternal.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WheelCollider.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Mesh.h"
#include "Platform/Scene/Scene.h"

namespace Platform {

namespace {

// Collision margin for convex hulls, set explicitly in place of Bullet's larger default.
constexpr float kHullMargin = 0.01f;

// The absolute value keeps box and sphere sizes positive under a mirrored transform. Mesh shapes
// read the signed scale themselves.
Vector3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// Number of ancestors: 0 for a root object, 2 for a grandchild. ReadBack sorts by it.
int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld() : m_Impl(std::make_unique<Impl>(*this)) {}

// Defined here because Impl is an incomplete type in the header and must be complete to be
// destroyed.
PhysicsWorld::~PhysicsWorld() { m_Impl.reset(); }

Vector3 PhysicsWorld::gravity() const { return m_Impl->gravity; }

// Bodies opt out of Bullet's world gravity in AddBody, so setting it on the world does not reach
// them. Each one takes the new value through ApplyBodySettings.
void PhysicsWorld::SetGravity(const Vector3& gravity) {
    m_Impl->gravity = gravity;
    m_Impl->world.setGravity(ToBullet(gravity));
    for (auto& b : m_Impl->bodies) m_Impl->ApplyBodySettings(*b);
}

// Banks the time and spends it in whole steps. With a step of 0.02, 0.05 s runs two steps and
// keeps 0.01 for the next call. The negated comparison also turns away NaN, and the stepping flag
// turns away a call made from inside a step.
void PhysicsWorld::Simulate(float scaledDelta) {
    if (!(scaledDelta > 0.f) || m_Impl->stepping) return;
    Impl& impl = *m_Impl;
    impl.accumulator += scaledDelta;
    constexpr double kStep = Time::kFixedDeltaTime;
    constexpr double kSlack = 1e-6;  // frame times summed in float land a hair short of a step
    int steps = 0;
    while (impl.accumulator >= kStep - kSlack && steps < kMaxStepsPerFrame) {
        impl.accumulator -= kStep;
        impl.Step();
        ++steps;
    }
    // Reached with a full step left when the cap stopped the loop. Of 0.13 s, five steps use 0.10;
    // the remaining 0.03 becomes 0.01, so one step's worth is dropped but the fraction survives.
    if (impl.accumulator >= kStep) impl.accumulator = std::fmod(impl.accumulator, kStep);
    // A step taken thanks to the slack can leave the accumulator just below zero.
    if (impl.accumulator < 0.0) impl.accumulator = 0.0;
}

// Leaves the accumulator alone, so time banked by Simulate is still due afterwards. Does nothing
// when called from inside a step.
void PhysicsWorld::Step() {
    if (!m_Impl->stepping) m_Impl->Step();
}

long long PhysicsWorld::StepCount() const { return m_Impl->stepCount; }

int PhysicsWorld::ColliderCount() const { return static_cast<int>(m_Impl->colliders.size()); }
int PhysicsWorld::RigidbodyCount() const { return static_cast<int>(m_Impl->bodies.size()); }

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (!a.m_State || !b.m_State) {
        Log::Warn("Physics: IgnoreCollision needs two enabled colliders (on '" + a.gameObject().transform().PathFrom(nullptr) +
                  "' and '" + b.gameObject().transform().PathFrom(nullptr) + "')");
        return;
    }
    // Smaller id first, so (a, b) and (b, a) name the same entry. The pair refers to the ids
    // inside the two states, which outlive this call.
    auto key = std::minmax(a.m_State->id, b.m_State->id);
    if (ignore)
        m_Impl->ignoredPairs.insert(key);
    else
        m_Impl->ignoredPairs.erase(key);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    // A disabled collider has no id to look up, and RemoveCollider has already erased its pairs.
    if (!a.m_State || !b.m_State) return false;
    return m_Impl->ignoredPairs.count(std::minmax(a.m_State->id, b.m_State->id)) > 0;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Warn("Physics: IgnoreLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) + "): layers are 0..31");
        return;
    }
    // The table is kept symmetric: ignoring layers 3 and 5 clears bit 5 of mask 3 and bit 3 of
    // mask 5. Updating one side alone would make the answer depend on argument order. The shifted
    // 1 is unsigned so that layer 31 is well defined.
    if (ignore) {
        m_Impl->layerMasks[a] &= ~(1u << b);
        m_Impl->layerMasks[b] &= ~(1u << a);
    } else {
        m_Impl->layerMasks[a] |= 1u << b;
        m_Impl->layerMasks[b] |= 1u << a;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // Layers out of range count as not ignored, without the warning the setter gives.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !m_Impl->LayersCollide(a, b);
}

// ---------------------------------------------------------------------------------------------
// Impl: life

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // Lets the solveConstraints override at the end of this file reach BeforeSolve.
    world.impl = this;
    world.setGravity(ToBullet(gravity));
    // Bullet then refreshes bounds just for active objects. Code that moves an object by hand has
    // to call updateSingleAabb, as PushPoses and PlaceFollowers do.
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // All bits set: each layer starts out colliding with each layer, itself included.
    std::fill(std::begin(layerMasks), std::end(layerMasks), ~0u);
}

PhysicsWorld::Impl::~Impl() {
    // Components that outlive the world keep their settings and leave it quietly.
    for (auto& b : bodies) {
        // Objects must leave the Bullet world before clear() below frees them. With m_State null,
        // a later RemoveBody or RemoveCollider for the component returns at once.
        RemoveFromWorld(*b);
        b->body->m_State = nullptr;
    }
    for (auto& c : colliders) {
        if (c->object) world.removeCollisionObject(c->object.get());
        c->collider->m_State = nullptr;
    }
    bodies.clear();
    colliders.clear();
}

// ---------------------------------------------------------------------------------------------
// Impl: registration

void PhysicsWorld::Impl::AddCollider(Collider& collider) {
    // Registers the collider without giving it a shape or a Bullet object; SyncColliders does
    // that, once it can also tell which body owns it. A second call for an enabled collider does
    // nothing.
    if (collider.m_State) return;
    auto state = std::make_unique<ColliderState>();
    state->world = this;
    state->collider = &collider;
    // Null for other kinds of collider. This pointer is what the rest of the code tests to treat a
    // wheel apart: no shape, no Bullet object, not a trigger.
    state->wheel = dynamic_cast<WheelCollider*>(&collider);
    state->transform = &collider.transform();
    // Drawn from the counter bodies use too. Since states are appended, the colliders list stays
    // in id order, which RebuildBody relies on for a repeatable compound.
    state->id = nextId++;
    collider.m_State = state.get();
    ++colliderChanges;
    colliderById[state->id] = state.get();
    colliders.push_back(std::move(state));
}

void PhysicsWorld::Impl::RemoveCollider(Collider& collider) {
    ColliderState* s = collider.m_State;
    if (!s) return;
    // First, while the shape and the owner's lists are still valid: it takes the collider's
    // object, or the body whose compound uses the shape, out of the Bullet world.
    Detach(*s);
    ++colliderChanges;
    int id = s->id;
    for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();) {
        it = (it->first == id || it->second == id) ? ignoredPairs.erase(it) : std::next(it);
    }
    // Touches naming this id are dropped along with it, because colliderById will no longer
    // resolve it.
    auto involves = [id](const Touch& t) { return t.a == id || t.b == id; };
    triggers.erase(std::remove_if(triggers.begin(), triggers.end(), involves), triggers.end());
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(), involves), contacts.end());
    colliderById.erase(id);
    collider.m_State = nullptr;
    // Destroys the state, so s must not be used after this. The search cannot fail, as m_State
    // pointed at an entry of this list.
    colliders.erase(std::find_if(colliders.begin(), colliders.end(), [s](auto& c) { return c.get() == s; }));
}

// Creates the Bullet body around an empty compound, because Bullet wants a shape from the start.
// No collider names this body as owner yet, so the RebuildBody call below gives it provisional
// inertia; its colliders join when SyncColliders next runs.
void PhysicsWorld::Impl::AddBody(Rigidbody& body) {
    if (body.m_State) return;
    auto state = std::make_unique<BodyState>();
    BodyState& b = *state;
    b.world = this;
    b.body = &body;
    b.id = nextId++;
    b.compound = std::make_unique<btCompoundShape>();
    Transform& t = body.transform();
    // Recording the starting pose keeps the first PushPoses from taking it for a teleport.
    b.lastPose = {t.position(), t.rotation()};
    // No motion state is passed: poses travel through PushPoses and ReadBack instead.
    btRigidBody::btRigidBodyConstructionInfo info(body.m_Mass, nullptr, b.compound.get(), btVector3(0, 0, 0));
    info.m_startWorldTransform = ToBullet(b.lastPose);
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b);
    b.rigid->setUserIndex(kTagBody);
    // Without this flag Bullet would overwrite the body's own gravity with the world's when it is
    // added, undoing m_UseGravity.
    b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.kinematic = body.m_IsKinematic;
    body.m_State = &b;
    // Outdates the sync record of each collider, since the new body may now be the nearest one
    // above it.
    ++bodiesGeneration;
    // emplace keeps an existing entry, so with two bodies on one object the first stays the owner
    // until RemoveBody hands over.
    bodyByObject.emplace(&body.gameObject(), &b);
    bodies.push_back(std::move(state));
    RebuildBody(b);
    // RemoveBody saves these velocities, so a dynamic body that is disabled and enabled again
    // carries on moving.
    if (!b.kinematic) {
        b.rigid->setLinearVelocity(ToBullet(body.m_Velocity));
        b.rigid->setAngularVelocity(ToBullet(body.m_AngularVelocity));
    }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& body) {
    BodyState* b = body.m_State;
    if (!b) return;
    ++bodiesGeneration;
    // Read before the Bullet body is destroyed; AddBody gives the values back.
    body.m_Velocity = FromBullet(b->rigid->getLinearVelocity());
    body.m_AngularVelocity = FromBullet(b->rigid->getAngularVelocity());
    RemoveFromWorld(*b);
    // Detach still needs the body's lists, so this runs before the state is erased. Clearing the
    // owner leaves no pointer to the freed state, and the next sync finds each collider another
    // body or makes it static.
    for (auto& c : colliders) {
        if (c->owner != b) continue;
        Detach(*c);
        c->owner = nullptr;
    }
    auto it = bodyByObject.find(&body.gameObject());
    // A second body on the same object may not be the registered one; removing it must leave the
    // entry alone.
    if (it != bodyByObject.end() && it->second == b) {
        bodyByObject.erase(it);
        // Another enabled body on the same object takes over.
        for (auto& other : bodies) {
            if (other.get() != b && &other->body->gameObject() == &body.gameObject()) {
                bodyByObject.emplace(&body.gameObject(), other.get());
                break;
            }
        }
    }
    body.m_State = nullptr;
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [b](auto& p) { return p.get() == b; }));
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyState& b) {
    Rigidbody& rb = *b.body;
    btRigidBody& r = *b.rigid;
    r.setGravity(rb.m_UseGravity ? ToBullet(gravity) : btVector3(0, 0, 0));
    // With factor 0 Bullet ignores torque on each axis. ApplyForces scales its direct change of
    // angular velocity by the same factor.
    r.setAngularFactor(rb.m_FreezeRotation ? 0.f : 1.f);
    r.setDamping(0.f, 0.f);  // drag is applied by BeforeSolve with its own law
}

// ---------------------------------------------------------------------------------------------
// Impl: structure

BodyState* PhysicsWorld::Impl::ResolveOwner(Transform& t) const {
    // The walk starts at the collider's own object and stops at the first registered body. Null
    // means the collider is static.
    for (Transform* x = &t; x; x = x->parent()) {
        auto it = bodyByObject.find(&x->gameObject());
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

// Pose of the collider's centre in the frame of its owner, which must be set. Bullet bodies carry
// no scale, so the body's world scale is folded into the position: under a body of scale 2, a
// child at local x = 3 lands at x = 6. The rotation is gathered separately because a matrix with
// scale in it does not yield a clean one.
Pose PhysicsWorld::Impl::RelativePose(const ColliderState& s) const {
    const Transform& bodyT = s.owner->body->transform();
    const Transform& t = s.collider->transform();
    glm::mat4 m(1.f);
    Quaternion rot = Math::Identity();
    for (const Transform* x = &t; x && x != &bodyT; x = x->parent()) {
        glm::mat4 local = glm::translate(glm::mat4(1.f), x->localPosition()) * glm::mat4_cast(x->localRotation()) *
                          glm::scale(glm::mat4(1.f), x->localScale());
        // The walk goes upwards, so each parent multiplies from the left. For a collider on the
        // body's own object the loop does not run and just the scale below applies.
        m = local * m;
        rot = x->localRotation() * rot;
    }
    m = glm::scale(glm::mat4(1.f), bodyT.lossyScale()) * m;
    return {Vector3(m * glm::vec4(s.collider->center(), 1.f)), rot};
}

// Placement for colliders without a body, whose shape sits directly in world space.
Pose PhysicsWorld::Impl::WorldShapePose(const Collider& c) const {
    const Transform& t = c.transform();
    return {t.TransformPoint(c.center()), t.rotation()};
}

void PhysicsWorld::Impl::BuildShape(ColliderState& s, const Vector3& scale, bool hull) {
    // Freed in order of dependence: a triangle mesh shape points to meshData, which points into
    // the two vectors. The caller must already have detached the collider, so Bullet no longer
    // uses the shape.
    s.shape.reset();
    s.meshData.reset();
    s.meshVertices.clear();
    s.meshIndices.clear();
    s.volume = 0.f;
    s.isMesh = false;
    s.builtScale = scale;
    s.builtHull = hull;
    s.shapeDirty = false;
    // A wheel keeps a null shape, but the scale and flags above are recorded, so it does not ask
    // for a rebuild on each pass.
    if (s.wheel) return;
    ColliderShape desc = s.collider->Shape();
    switch (desc.kind) {
        case ColliderShape::Kind::None:
            break;
        case ColliderShape::Kind::Box: {
            // The floor keeps a flat or zero-scaled box from having no thickness. Size (1, 2, 1)
            // at scale (2, 1, 1) gives half extents (1, 1, 0.5) and a volume of 4.
            Vector3 half = glm::max(desc.size * scale * 0.5f, Vector3(1e-4f));
            s.shape = std::make_unique<btBoxShape>(ToBullet(half));
            s.volume = 8.f * half.x * half.y * half.z;
            break;
        }
        case ColliderShape::Kind::Sphere: {
            // A Bullet sphere cannot be stretched, so the largest axis decides: radius 0.5 at
            // scale (1, 3, 2) becomes 1.5.
            float r = std::max(desc.radius * std::max({scale.x, scale.y, scale.z}), 1e-4f);
            s.shape = std::make_unique<btSphereShape>(r);
            s.volume = 4.18879f * r * r * r;
            break;
        }
        case ColliderShape::Kind::Mesh: {
            const Mesh& mesh = *desc.mesh;
            s.isMesh = true;
            // The signed scale is baked into the vertices (a mirrored mesh stays mirrored).
            Vector3 signedScale = s.collider->transform().lossyScale();
            // Bullet's triangle mesh shape is for static geometry, so a mesh under a body becomes
            // a convex hull even when not marked convex. This is why gaining or losing a body
            // forces a mesh to be rebuilt.
            if (hull || desc.convex) {
                auto shape = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update, which then runs once after the last
                // point instead of once per point.
                for (const Vector3& v : mesh.vertices) shape->addPoint(ToBullet(v * signedScale), false);
                shape->recalcLocalAabb();
                shape->setMargin(kHullMargin);
                btVector3 mn, mx;
                shape->getAabb(btTransform::getIdentity(), mn, mx);
                btVector3 e = mx - mn;
                // Volume of the box around the hull, not of the hull itself. It is used as a
                // weight when RebuildBody averages the centre of mass.
                s.volume = e.x() * e.y() * e.z();
                s.shape = std::move(shape);
            } else {
                s.meshVertices.reserve(mesh.vertices.size() * 3);
                for (const Vector3& v : mesh.vertices) {
                    Vector3 p = v * signedScale;
                    s.meshVertices.insert(s.meshVertices.end(), {p.x, p.y, p.z});
                }
                s.meshIndices = mesh.triangles;
                // Bullet keeps pointers to these arrays instead of copying them, so they live in
                // the state and must not change size while the shape exists.
                s.meshData = std::make_unique<btTriangleIndexVertexArray>(
                    mesh.triangleCount(), s.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                    static_cast<int>(mesh.vertices.size()), s.meshVertices.data(), 3 * static_cast<int>(sizeof(float)));
                s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshData.get(), true);
            }
            break;
        }
    }
}

// Undoes Attach but leaves s.owner set, which callers then replace or clear. Calling it on a
// detached collider does nothing.
void PhysicsWorld::Impl::Detach(ColliderState& s) {
    if (!s.attached) return;
    s.attached = false;
    // A detached wheel casts no more rays, so the result of its last one must not linger.
    if (s.wheel) s.wheel->m_Grounded = false;
    if (s.object) {
        world.removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (s.owner) {
        auto drop = [&s](std::vector<ColliderState*>& list) {
            list.erase(std::remove(list.begin(), list.end(), &s), list.end());
        };
        drop(s.owner->children);
        drop(s.owner->followers);
        drop(s.owner->wheels);
        if (s.childIndex >= 0) {
            // The compound still points at this shape: keep Bullet away from it until the rebuild.
            RemoveFromWorld(*s.owner);
            s.owner->dirty = true;
        }
    }
    s.childIndex = -1;
}

// Takes one of three routes. A wheel joins its owner's list, a solid collider with a body waits
// for the compound, and a static collider or a trigger gets a collision object of its own. Owner,
// trigger flag and shape must be settled first.
void PhysicsWorld::Impl::Attach(ColliderState& s) {
    s.attached = true;
    if (s.wheel) {
        if (s.owner) s.owner->wheels.push_back(&s);
        return;
    }
    // Without a shape nothing enters the world, yet the collider stays marked as attached, so
    // SyncedAsBefore can skip it until something changes.
    if (!s.shape) return;
    if (s.owner && !s.trigger) {
        s.owner->dirty = true;  // joins the compound at the rebuild
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s.shape.get());
    object->setUserPointer(&s);
    object->setUserIndex(kTagCollider);
    int flags = object->getCollisionFlags();
    // Bullet still reports overlaps with such an object but pushes nothing apart.
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (s.owner) {
        // A trigger on a body is moved by PlaceFollowers rather than by Bullet, hence kinematic
        // and kept from falling asleep.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setActivationState(DISABLE_DEACTIVATION);
        s.pose = RelativePose(s);
        s.owner->followers.push_back(&s);
        object->setWorldTransform(ToBullet(s.owner->ObjectPose() * s.pose));
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        s.pose = WorldShapePose(*s.collider);
        object->setWorldTransform(ToBullet(s.pose));
    }
    object->setCollisionFlags(flags);
    object->setFriction(0.5f);
    s.object = std::move(object);
    // Group and mask exclude nothing here: the filter callback installed in the constructor takes
    // the place of Bullet's group test.
    world.addCollisionObject(s.object.get(), 1, -1);
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyState& b) {
    // Makes repeated removal harmless: RemoveBody, for one, calls this and then reaches it again
    // through Detach.
    if (!b.inWorld) return;
    world.removeRigidBody(b.rigid.get());
    b.inWorld = false;
}

// Remakes the compound, centre of mass, mass properties and rider lists from the colliders now
// attached, then puts the body back into the world. The object keeps its pose even when its centre
// of mass moves.
void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
    Rigidbody& rb = *b.body;
    btRigidBody& r = *b.rigid;
    // Taken before b.com changes. The Bullet frame sits at the centre of mass, so combining the
    // old frame with the new centre would shift the object.
    Pose objectPose = b.ObjectPose();
    RemoveFromWorld(b);

    // Children in id order, so the compound is the same whatever the order of attachment.
    b.children.clear();
    for (auto& c : colliders) {
        if (c->owner == &b && c->attached && !c->trigger && !c->wheel && c->shape) b.children.push_back(c.get());
    }
    std::vector<Pose> rel;
    rel.reserve(b.children.size());
    float volume = 0.f;
    Vector3 weighted(0.f), plain(0.f);
    for (ColliderState* c : b.children) {
        rel.push_back(RelativePose(*c));
        volume += c->volume;
        weighted += rel.back().position * c->volume;
        plain += rel.back().position;
    }
    // An explicit centre wins; otherwise it is the volume-weighted mean of the children. Volumes 1
    // at x = 0 and 3 at x = 4 give x = 3. The plain mean serves when the volumes add up to zero.
    if (rb.m_CenterOfMass)
        b.com = *rb.m_CenterOfMass;
    else if (volume > 0.f)
        b.com = weighted / volume;
    else
        b.com = b.children.empty() ? Vector3(0.f) : plain / static_cast<float>(b.children.size());

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderState& c = *b.children[i];
        c.pose = rel[i];
        c.childIndex = static_cast<int>(i);
        // Bullet takes a body's origin as its centre of mass, so children are shifted back by it:
        // with the centre at x = 3, a child at x = 4 goes to x = 1.
        compound->addChildShape(ToBullet(Pose{rel[i].position - b.com, rel[i].rotation}), c.shape.get());
    }
    // The body switches to the new compound before the assignment below frees the old one.
    r.setCollisionShape(compound.get());
    b.compound = std::move(compound);

    b.kinematic = rb.m_IsKinematic;
    // Setting a mass of zero makes Bullet add the static flag, so both flags are cleared before
    // the mode is chosen again.
    int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setMassProps(0.f, btVector3(0, 0, 0));
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        r.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        // One unrotated child uses its shape's own inertia, moved to the centre of mass by the
        // parallel axis theorem. Mass 2 with an offset of 3 along y adds (18, 0, 18). The offset
        // matters when m_CenterOfMass is set; otherwise the centre is the child's own.
        if (b.children.size() == 1 && rel[0].rotation == Math::Identity()) {
            b.children[0]->shape->calculateLocalInertia(rb.m_Mass, inertia);
            Vector3 d = rel[0].position - b.com;
            inertia += ToBullet(rb.m_Mass * Vector3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y));
        } else if (!b.children.empty()) {
            b.compound->calculateLocalInertia(rb.m_Mass, inertia);
        } else {
            inertia = btVector3(1, 1, 1) * (0.1f * rb.m_Mass);  // a solid ball of radius 0.5
        }
        r.setMassProps(rb.m_Mass, inertia);
        // Forced, because the ordinary setter refuses to leave DISABLE_DEACTIVATION, which a
        // formerly kinematic body still has.
        r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
    }
    r.updateInertiaTensor();
    btTransform frame = ToBullet(objectPose * Pose::Offset(b.com));
    r.setWorldTransform(frame);
    // Both transforms are set alike, since Bullet derives a kinematic body's velocity from their
    // difference and would read a rebuild as motion.
    r.setInterpolationWorldTransform(frame);
    // Added once shape, flags and mass are final, as Bullet reads them when it files the body and
    // computes its bounds.
    world.addRigidBody(&r, 1, -1);
    b.inWorld = true;
    ApplyBodySettings(b);
    b.dirty = false;

    // Attach may already have listed these colliders, so both lists are emptied first to avoid
    // duplicates.
    b.followers.clear();
    b.wheels.clear();
    for (auto& c : colliders) {
        if (c->owner != &b || !c->attached) continue;
        if (c->wheel)
            b.wheels.push_back(c.get());
        else if (c->trigger && c->object) {
            b.followers.push_back(c.get());
            c->pose = RelativePose(*c);
        }
    }
}

// Sums the change counts from the collider up to, but not including, the body. Counts of 4 and 7
// give 11, and one more local change gives 12. Sums are comparable just while the chain is the
// same, so SyncedAsBefore checks for parent changes first.
unsigned long long PhysicsWorld::Impl::LocalChangesBelow(const Transform& t, const BodyState& owner) {
    const Transform* top = &owner.body->transform();
    unsigned long long sum = 0;
    for (const Transform* x = &t; x && x != top; x = x->parent()) sum += x->LocalChangeCount();
    return sum;
}

bool PhysicsWorld::Impl::SyncedAsBefore(const ColliderState& s, bool trigger) const {
    // A body added or removed anywhere alters bodiesGeneration, which sends each collider through
    // the full pass once, as its nearest body may differ.
    if (!s.attached || s.shapeDirty || trigger != s.trigger || s.syncedBodies != bodiesGeneration) return false;
    // A static collider: its world pose and parent chain are in its transform's change count.
    if (!s.owner) return s.syncedChange == s.transform->ChangeCount();
    // A collider moving with a body: the body's own moves change nothing below it. The owner and
    // the chain up to it hold while no object changed parent; the pose under the owner while
    // no transform on the chain changed and the centre and scales are as they were.
    return s.syncedParents == Transform::ParentChanges() && LocalChangesBelow(*s.transform, *s.owner) == s.syncedLocal &&
           s.collider->center() == s.syncedCenter && AbsScale(*s.transform) == s.builtScale &&
           s.owner->body->transform().lossyScale() == s.syncedOwnerScale;
}

void PhysicsWorld::Impl::WatchTransforms(const ColliderState& s, const BodyState* owner) {
    // World scale depends on the whole chain, so scale is watched up to the root. Local changes
    // matter just below the body, and a static collider needs its world pose watched.
    for (const Transform* x = s.transform; x; x = x->parent()) x->WatchChanges(Transform::kWatchScale);
    if (!owner) {
        s.transform->WatchChanges(Transform::kWatchWorld);
        return;
    }
    const Transform* top = &owner->body->transform();
    for (const Transform* x = s.transform; x && x != top; x = x->parent()) x->WatchChanges(Transform::kWatchLocal);
}

// Colliders come first because they mark bodies dirty; many changes under one body then cost a
// single rebuild. The second loop runs even when the epoch is unchanged, since Detach can mark a
// body dirty outside this pass.
void PhysicsWorld::Impl::SyncStructure() {
    // The epoch before the pass: a change made while it runs is seen by the next one.
    unsigned long long epoch = StructureEpoch();
    if (epoch != syncedEpoch) SyncColliders();
    syncedEpoch = epoch;
    for (auto& b : bodies) {
        if (b->dirty) RebuildBody(*b);
    }
}

void PhysicsWorld::Impl::SyncColliders() {
    for (auto& cp : colliders) {
        ColliderState& s = *cp;
        Collider& c = *s.collider;
        bool trigger = c.isTrigger() && !s.wheel;
        // Colliders that pass this test cost nothing more. The rest are either adjusted in place
        // or detached and attached anew.
        if (SyncedAsBefore(s, trigger)) continue;
        BodyState* newOwner = ResolveOwner(c.transform());
        Vector3 scale = AbsScale(c.transform());
        bool hull = newOwner != nullptr;
        bool rebuild = s.shapeDirty || scale != s.builtScale || (s.isMesh && hull != s.builtHull);
        s.syncedChange = c.transform().ChangeCount();
        s.syncedBodies = bodiesGeneration;
        s.syncedParents = Transform::ParentChanges();
        WatchTransforms(s, newOwner);
        if (newOwner) {
            s.syncedLocal = LocalChangesBelow(c.transform(), *newOwner);
            s.syncedCenter = c.center();
            s.syncedOwnerScale = newOwner->body->transform().lossyScale();
        }
        if (s.attached && newOwner == s.owner && trigger == s.trigger && !rebuild) {
            // In place: a child or riding trigger whose local pose under the body changed.
            if (s.owner && (s.childIndex >= 0 || s.object)) {
                Pose rel = RelativePose(s);
                // A transform can change and end up at the same pose, so the poses are compared
                // before a rebuild is asked for. A trigger just stores the new pose, which
                // PlaceFollowers then uses. Static colliders that moved are left to PushPoses.
                if (!(rel == s.pose)) {
                    if (s.childIndex >= 0)
                        s.owner->dirty = true;
                    else
                        s.pose = rel;
                }
            }
            continue;
        }
        // Has to precede both steps below: BuildShape frees the shape Bullet may be using, and
        // Detach must clean the lists of the old owner.
        Detach(s);
        if (rebuild) BuildShape(s, scale, hull);
        s.owner = newOwner;
        s.trigger = trigger;
        Attach(s);
    }
}

// ---------------------------------------------------------------------------------------------
// Impl: the step

void PhysicsWorld::Impl::Step() {
    // Stays set while callbacks run, so a Simulate or Step call made from one returns at once.
    stepping = true;
    SyncStructure();
    PushPoses(true);
    ApplyForces();
    UpdateWheels();
    // Bullet finds contacts before it moves bodies, so triggers must already sit at their body's
    // current pose.
    PlaceFollowers();
    // Motion after forces and wheels but before contacts are resolved; the step overwrites it in
    // the Bullet bodies.
    for (auto& b : bodies) {
        b->preLinear = b->rigid->getLinearVelocity();
        b->preAngular = b->rigid->getAngularVelocity();
        b->preCom = b->rigid->getCenterOfMassPosition();
    }
    // Zero substeps makes Bullet advance exactly once by the given time, without its own
    // accumulator or interpolation.
    world.stepSimulation(Time::kFixedDeltaTime, 0);
    // Before the events, so that callbacks see the transforms this step produced.
    ReadBack();
    ++stepCount;
    const std::vector<PhysicsEvent>& events = GatherEvents();
    if (!events.empty()) {
        Deliver(events);
        if (Engine* engine = Engine::Current()) engine->Scene().FlushDestroyed();
    }
    stepping = false;
}

// Moves requested through m_MovePosition and m_MoveRotation are left pending when applyMoves is
// false; teleports are pushed either way.
void PhysicsWorld::Impl::PushPoses(bool applyMoves) {
    for (auto& bp : bodies) {
        BodyState& b = *bp;
        Rigidbody& rb = *b.body;
        btRigidBody& r = *b.rigid;
        Transform& t = rb.transform();
        Pose now{t.position(), t.rotation()};
        // ReadBack stores what it wrote in lastPose, so a difference here means something else
        // moved the transform.
        bool moved = !(now == b.lastPose);
        if (moved) {
            btTransform frame = ToBullet(now * Pose::Offset(b.com));
            r.setWorldTransform(frame);
            r.setInterpolationWorldTransform(frame);
            if (b.kinematic) {
                r.setLinearVelocity(btVector3(0, 0, 0));
                r.setAngularVelocity(btVector3(0, 0, 0));
            }
            r.activate(true);
            b.lastPose = now;
        }
        if (applyMoves && (rb.m_MovePosition || rb.m_MoveRotation)) {
            // A request for position alone keeps the current rotation, and the other way round.
            Pose target{rb.m_MovePosition.value_or(now.position), rb.m_MoveRotation.value_or(now.rotation)};
            rb.m_MovePosition.reset();
            rb.m_MoveRotation.reset();
            btTransform frame = ToBullet(target * Pose::Offset(b.com));
            r.setWorldTransform(frame);
            if (b.kinematic)
                b.moveTarget = target;  // Bullet derives the velocity from the move
            else
                r.setInterpolationWorldTransform(frame);
            r.activate(true);
            moved = true;
        }
        // Refreshes the bounds at once, as the world does not update objects at rest. A body
        // outside the world has no broadphase entry to update.
        if (moved && b.inWorld) world.updateSingleAabb(&r);
    }
    unsigned long long epoch = StructureEpoch();
    if (epoch == pushedEpoch) return;
    pushedEpoch = epoch;
    for (auto& cp : colliders) {
        ColliderState& s = *cp;
        // What remains are static colliders with an object of their own. Triggers on bodies are
        // placed by PlaceFollowers.
        if (!s.object || s.owner) continue;
        const Transform& t = *s.transform;
        if (t.ChangeCount() == s.pushedChange && s.collider->center() == s.pushedCenter) continue;
        Pose now = WorldShapePose(*s.collider);
        s.pushedChange = t.ChangeCount();
        s.pushedCenter = s.collider->center();
        if (now == s.pose) continue;
        s.pose = now;
        s.object->setWorldTransform(ToBullet(now));
        world.updateSingleAabb(s.object.get());
    }
}

void PhysicsWorld::Impl::ApplyForces() {
    for (auto& bp : bodies) {
        Rigidbody& rb = *bp->body;
        btRigidBody& r = *bp->rigid;
        if (!bp->kinematic) {
            // Waking a body just for zero forces would keep it from ever sleeping, so activate is
            // reached only when something was added.
            bool any = rb.m_Force != Vector3(0.f) || rb.m_Torque != Vector3(0.f) || rb.m_Impulse != Vector3(0.f) ||
                       rb.m_AngularImpulse != Vector3(0.f) || rb.m_VelocityDelta != Vector3(0.f) ||
                       rb.m_AngularVelocityDelta != Vector3(0.f);
            if (any) {
                r.activate(true);
                r.applyCentralForce(ToBullet(rb.m_Force));
                r.applyTorque(ToBullet(rb.m_Torque));
                r.applyCentralImpulse(ToBullet(rb.m_Impulse));
                r.applyTorqueImpulse(ToBullet(rb.m_AngularImpulse));
                // Velocity changes ignore mass, unlike impulses: an impulse of 4 on mass 2 adds 2,
                // while a delta of 2 adds 2 whatever the mass. Set directly, they need Bullet's
                // factors applied by hand.
                r.setLinearVelocity(r.getLinearVelocity() + ToBullet(rb.m_VelocityDelta) * r.getLinearFactor());
                r.setAngularVelocity(r.getAngularVelocity() + ToBullet(rb.m_AngularVelocityDelta) * r.getAngularFactor());
            }
        }
        // Cleared for kinematic bodies too, so what they gathered does not burst out when they
        // turn dynamic.
        rb.m_Force = rb.m_Torque = rb.m_Impulse = rb.m_AngularImpulse = rb.m_VelocityDelta = rb.m_AngularVelocityDelta =
            Vector3(0.f);
    }
}

void PhysicsWorld::Impl::PlaceFollowers() {
    for (auto& b : bodies) {
        if (b->followers.empty()) continue;
        Pose objectPose = b->ObjectPose();
        for (ColliderState* f : b->followers) {
            f->object->setWorldTransform(ToBullet(objectPose * f->pose));
            world.updateSingleAabb(f->object.get());
        }
    }
}

void PhysicsWorld::Impl::ReadBack() {
    // Parents before children, so a child's world pose is set under its parent's new pose; bodies
    // at the same depth in registration order. An insertion sort, as few bodies move at once.
    std::vector<std::pair<int, BodyState*>>& order = readBackOrder;
    order.clear();
    for (auto& b : bodies) {
        // Sleeping bodies have not moved, and a kinematic body has a result to write just when it
        // was given a move target.
        if (!b->moveTarget && (b->kinematic || !b->rigid->isActive())) continue;
        std::pair<int, BodyState*> entry{Depth(b->body->transform()), b.get()};
        auto at = order.end();
        while (at != order.begin() && std::prev(at)->first > entry.first) --at;
        // Stepping back past strictly deeper entries keeps equal depths in order: depth 1 arriving
        // after 0 and 2 gives 0, 1, 2.
        order.insert(at, entry);
    }
    for (auto [depth, b] : order) {
        Transform& t = b->body->transform();
        Pose pose = b->moveTarget ? *b->moveTarget : b->ObjectPose();
        b->moveTarget.reset();
        t.SetPosition(pose.position);
        t.SetRotation(pose.rotation);
        // Read back from the transform instead of copied from pose, because conversion through a
        // parent can round. A tiny mismatch would look like a teleport to the next PushPoses.
        b->lastPose = {t.position(), t.rotation()};
    }
}

// Bullet calls this after finding contacts and before solving them, so BeforeSolve can still
// change velocities that the solver will use.
void HookedDynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    impl->BeforeSolve();
    btDiscreteDynamicsWorld::solveConstraints(info);
}

}  // namespace Platform
