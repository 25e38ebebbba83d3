/*
 * Mirrors a live scene in Bullet and times how long Bullet alone takes to step it. The constructor
 * sorts the scene's active components into source lists and builds bodies, loose collision objects
 * and wheel rays from them. Record then reads poses from the scene's rigidbodies, while Replay
 * writes such poses onto the copies and runs Step for each recorded step. Bodies, poses and
 * sources share one index order, which riding triggers and wheels also use to name their car. The
 * source pointers are not owned, so the scene's components must stay alive while Record is in use.
 */
#pragma once
// The floor of a racing frame: a bare Bullet world holding the same shapes as the running race
// (the car bodies' compounds, the static and trigger colliders, the triggers riding on the cars)
// and casting the same wheel rays, with none of the engine around it. It replays the poses and
// step counts recorded from the race, so both do the same physical work.

#include <chrono>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "Platform/Core/Engine.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WheelCollider.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Mesh.h"
#include "Platform/Scene/Scene.h"

// Keeps m_Bodies[i] as the copy of m_Sources[i]: AddBody adds a body even when no shape was found
// for it, because a skipped one would shift the poses, riders and wheels of those after it.
class BareRaceWorld {
public:
    /// One frame of the race: the steps it ran and the bodies' world poses after it.
    struct Frame {
        int steps = 0;
        std::vector<btTransform> poses;
    };

    /// Copies every enabled collider and rigidbody of the engine's scene into a world of its own.
    explicit BareRaceWorld(Platform::Engine& engine) {
        m_World.setGravity(btVector3(0, -9.81f, 0));
        // Installed before anything is added, since Bullet may form pairs while adding an object.
        // The callback replaces the group and mask test for pairs; the group 1 and mask -1 given
        // on adding still count for rays.
        m_Broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m_Filter);
        m_World.setForceUpdateAllAabbs(false);
        // The whole scene is collected before the first body is built, because AddBody searches
        // the complete collider list for its parts.
        for (auto& root : engine.Scene().Roots()) Collect(*root);
        for (Platform::Rigidbody* rb : m_Sources) AddBody(*rb);
        for (Platform::Collider* c : m_Colliders) AddCollider(*c);
        for (Platform::WheelCollider* w : m_WheelSources) AddWheel(*w);
    }

    ~BareRaceWorld() {
        // Done here, while world, objects and shapes all exist. Members are destroyed in reverse
        // order, so the objects would otherwise be freed before m_World, which still points to
        // them.
        for (auto& o : m_Objects) m_World.removeCollisionObject(o.object.get());
        for (auto& b : m_Bodies) m_World.removeRigidBody(b.rigid.get());
    }

    Frame Record(int steps) const {
        Frame frame{.steps = steps};
        // Reads the scene's rigidbodies, not the copies in this world, so it has to be called
        // after the race has run the frame being recorded.
        for (Platform::Rigidbody* rb : m_Sources) frame.poses.push_back(Pose(rb->transform()));
        return frame;
    }

    /// Plays the recorded frames; answers the seconds they took.
    double Replay(const std::vector<Frame>& frames) {
        auto start = std::chrono::steady_clock::now();
        for (const Frame& frame : frames) {
            for (size_t i = 0; i < m_Bodies.size() && i < frame.poses.size(); ++i) {
                btRigidBody& r = *m_Bodies[i].rigid;
                r.setWorldTransform(frame.poses[i]);
                // Bullet derives a kinematic body's velocity from the difference between these two
                // transforms; setting both keeps the jump to a recorded pose from counting as
                // motion.
                r.setInterpolationWorldTransform(frame.poses[i]);
                r.activate(true);
                // Step casts its rays before the world is stepped, so the broadphase needs the
                // body's new box now, or rays would search around the old place.
                m_World.updateSingleAabb(&r);
            }
            for (int s = 0; s < frame.steps; ++s) Step();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    int BodyCount() const { return static_cast<int>(m_Bodies.size()); }
    int ObjectCount() const { return static_cast<int>(m_Objects.size()); }
    int RayCount() const { return static_cast<int>(m_Wheels.size()); }

private:
    // The rigid body holds a plain pointer to the compound, so it is declared second and destroyed
    // first.
    struct Body {
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> rigid;
    };
    // A collider that is in no compound: fixed scenery, a fixed trigger or a riding trigger. The
    // offset is set for colliders with a rigidbody and read only when rider is 0 or more.
    struct Object {
        std::unique_ptr<btCollisionObject> object;
        int rider = -1;  // the body a riding trigger follows
        btTransform offset;
    };
    struct Wheel {
        int body = 0;
        btVector3 top;  // in the body's frame
        float reach = 0.f, rest = 0.f, spring = 0.f;
    };
    // The array points into the two vectors without copying them, so they must not change once it
    // is made. Each MeshData sits behind a unique_ptr, which keeps its address when m_Meshes
    // grows.
    struct MeshData {
        std::vector<float> vertices;
        std::vector<int> indices;
        std::unique_ptr<btTriangleIndexVertexArray> array;
    };
    // What each Bullet object is, for the pair filter: user index 1 + the body it belongs to (0:
    // none), user index 2 these bits.
    static constexpr int kDynamic = 1, kTrigger = 2, kMoving = 4;
    /// The pairs a race tests: never two parts of one body; static against static only when one
    /// is a trigger and the other moves.
    struct PairFilter : btOverlapFilterCallback {
        // The two objects' bits are merged, so they may come from either one. A riding trigger (2
        // | 4) against a plain wall (0) gives 6 and is tested; a fixed trigger (2) against that
        // wall gives 2 and is not. A dynamic body is tested against everything except objects with
        // its own user index.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
            auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
            if (a->getUserIndex() != 0 && a->getUserIndex() == b->getUserIndex()) return false;
            int fa = a->getUserIndex2(), fb = b->getUserIndex2();
            if ((fa | fb) & kDynamic) return true;
            return ((fa | fb) & kTrigger) && ((fa | fb) & kMoving);
        }
    };
    /// The closest hit, skipping the casting body.
    struct RayToGround : btCollisionWorld::ClosestRayResultCallback {
        RayToGround(const btVector3& from, const btVector3& to, const btCollisionObject* self)
            : ClosestRayResultCallback(from, to), m_Self(self) {}
        // Triggers have no contact response, so wheel rays pass through them. Other cars' bodies
        // still count as ground.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object == m_Self || object->hasContactResponse() == false) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
        const btCollisionObject* m_Self;
    };

    // Carries no scale: Bullet's transforms are rigid, so MakeShape works the scale into the
    // shapes instead.
    static btTransform Pose(const Platform::Transform& t) {
        Platform::Vector3 p = t.position();
        Platform::Quaternion q = t.rotation();
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    }
    static btTransform ShapePose(const Platform::Collider& c) {
        Platform::Vector3 p = c.transform().TransformPoint(c.center());
        Platform::Quaternion q = c.transform().rotation();
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    }

    void Collect(Platform::GameObject& object) {
        // Ends the whole branch, children included.
        if (!object.activeInHierarchy()) return;
        for (auto& component : object.Components()) {
            if (!component->isActiveAndEnabled()) continue;
            // Tested ahead of Collider so that a wheel ends up only among the rays, never as a
            // shape too.
            if (auto* w = dynamic_cast<Platform::WheelCollider*>(component.get()))
                m_WheelSources.push_back(w);
            else if (auto* c = dynamic_cast<Platform::Collider*>(component.get()))
                m_Colliders.push_back(c);
            else if (auto* rb = dynamic_cast<Platform::Rigidbody*>(component.get()))
                m_Sources.push_back(rb);
        }
        for (auto& child : object.transform().Children()) Collect(*child);
    }

    int BodyIndex(const Platform::Rigidbody* rb) const {
        for (size_t i = 0; i < m_Sources.size(); ++i) {
            if (m_Sources[i] == rb) return static_cast<int>(i);
        }
        return -1;
    }

    // Gives null for a collider without a shape, which both callers skip. With hull set, a mesh
    // becomes its convex hull even if not marked convex, because Bullet's triangle mesh shape is
    // meant for objects that do not move.
    std::unique_ptr<btCollisionShape> MakeShape(const Platform::Collider& c, bool hull) {
        Platform::ColliderShape desc = c.Shape();
        Platform::Vector3 scale = c.transform().lossyScale();
        switch (desc.kind) {
            case Platform::ColliderShape::Kind::Box: {
                // Bullet wants positive half extents, and a mirrored object has a negative scale:
                // size (2, 1, 4) at scale (-1, 1, 1) gives (1, 0.5, 2).
                Platform::Vector3 half = glm::abs(desc.size * scale) * 0.5f;
                return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
            }
            case Platform::ColliderShape::Kind::Sphere:
                return std::make_unique<btSphereShape>(desc.radius * glm::abs(scale.x));
            case Platform::ColliderShape::Kind::Mesh: {
                if (hull || desc.convex) {
                    auto shape = std::make_unique<btConvexHullShape>();
                    for (const Platform::Vector3& v : desc.mesh->vertices)
                        shape->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
                    // The points were added with the box update off, so it is computed once here
                    // instead of for each point.
                    shape->recalcLocalAabb();
                    return shape;
                }
                auto data = std::make_unique<MeshData>();
                for (const Platform::Vector3& v : desc.mesh->vertices)
                    data->vertices.insert(data->vertices.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
                data->indices = desc.mesh->triangles;
                data->array = std::make_unique<btTriangleIndexVertexArray>(
                    desc.mesh->triangleCount(), data->indices.data(), 3 * static_cast<int>(sizeof(int)),
                    static_cast<int>(desc.mesh->vertices.size()), data->vertices.data(), 3 * static_cast<int>(sizeof(float)));
                auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
                // The shape refers to this data for as long as it is used, so the world object
                // keeps it.
                m_Meshes.push_back(std::move(data));
                return shape;
            }
            case Platform::ColliderShape::Kind::None:
                break;
        }
        return nullptr;
    }

    void AddBody(Platform::Rigidbody& rb) {
        Body body;
        body.compound = std::make_unique<btCompoundShape>();
        btTransform pose = Pose(rb.transform());
        for (Platform::Collider* c : m_Colliders) {
            if (c->attachedRigidbody() != &rb || c->isTrigger()) continue;
            auto shape = MakeShape(*c, true);
            if (!shape) continue;
            // The child's place is relative to the body: with no rotation, a body at x = 10 and a
            // collider at x = 11 give a child at x = 1. The compound does not own the child, hence
            // m_Shapes.
            body.compound->addChildShape(pose.inverse() * ShapePose(*c), shape.get());
            m_Shapes.push_back(std::move(shape));
        }
        // Mass 0 gives an inverse mass of 0, by which Step later knows to apply no spring force.
        float mass = rb.isKinematic() ? 0.f : rb.mass();
        btVector3 inertia(0, 0, 0);
        if (mass > 0.f && body.compound->getNumChildShapes() > 0) body.compound->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.compound.get(), inertia);
        info.m_startWorldTransform = pose;
        body.rigid = std::make_unique<btRigidBody>(info);
        body.rigid->setFlags(body.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (rb.isKinematic())
            body.rigid->setCollisionFlags(body.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps bodies from falling asleep, which would make later steps cheaper than the race's.
        body.rigid->setActivationState(DISABLE_DEACTIVATION);
        // Read before the push_back, so the first body gets 1 and 0 stays free for "no body". Both
        // user indexes are set before the body is added, because the pair filter reads them.
        body.rigid->setUserIndex(1 + static_cast<int>(m_Bodies.size()));
        body.rigid->setUserIndex2(rb.isKinematic() ? kMoving : kDynamic | kMoving);
        m_World.addRigidBody(body.rigid.get(), 1, -1);
        body.rigid->setGravity(btVector3(0, 0, 0));
        m_Bodies.push_back(std::move(body));
    }

    void AddCollider(Platform::Collider& c) {
        Platform::Rigidbody* rb = c.attachedRigidbody();
        if (rb && !c.isTrigger()) return;  // in its body's compound
        auto shape = MakeShape(c, rb != nullptr);
        if (!shape) return;
        Object o;
        o.object = std::make_unique<btCollisionObject>();
        o.object->setCollisionShape(shape.get());
        int flags = o.object->getCollisionFlags();
        if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        btTransform world = ShapePose(c);
        if (rb) {
            // A rigidbody that was not collected gives -1: the trigger then stays at its starting
            // pose with user index 0.
            o.rider = BodyIndex(rb);
            o.offset = Pose(rb->transform()).inverse() * world;
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            o.object->setActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        }
        o.object->setCollisionFlags(flags);
        // Equals the user index of the car it rides on, so the filter never pairs a trigger with
        // its own car.
        o.object->setUserIndex(o.rider + 1);
        o.object->setUserIndex2((c.isTrigger() ? kTrigger : 0) | (rb ? kMoving : 0));
        o.object->setWorldTransform(world);
        m_World.addCollisionObject(o.object.get(), 1, -1);
        m_Shapes.push_back(std::move(shape));
        m_Objects.push_back(std::move(o));
    }

    void AddWheel(Platform::WheelCollider& w) {
        int body = BodyIndex(w.attachedRigidbody());
        if (body < 0) return;
        Platform::Vector3 top = w.transform().TransformPoint(w.center());
        btVector3 local = Pose(m_Sources[body]->transform()).inverse() * btVector3(top.x, top.y, top.z);
        // The ray's length is the suspension travel plus the radius: 0.2 and 0.3 give a reach of
        // 0.5 from the wheel's top point.
        m_Wheels.push_back({body, local, w.suspensionDistance() + w.radius(), w.radius(), w.spring()});
    }

    void Step() {
        for (Object& o : m_Objects) {
            if (o.rider < 0) continue;
            // Riders are placed from the body's current pose before the step, so their overlaps
            // are tested where the car is now.
            o.object->setWorldTransform(m_Bodies[o.rider].rigid->getWorldTransform() * o.offset);
            m_World.updateSingleAabb(o.object.get());
        }
        for (const Wheel& w : m_Wheels) {
            btRigidBody& r = *m_Bodies[w.body].rigid;
            const btTransform& frame = r.getWorldTransform();
            btVector3 from = frame * w.top;
            // Column 1 is the body's own up axis, so the ray tilts with the car and does not
            // simply point down in the world.
            btVector3 to = from - frame.getBasis().getColumn(1) * w.reach;
            RayToGround ray(from, to, &r);
            m_World.rayTest(from, to, ray);
            if (!ray.hasHit() || r.getInvMass() == 0.f) continue;
            // How far the ground pushes into the ray's reach: a reach of 0.5 hit at fraction 0.6
            // gives 0.5 - 0.3 = 0.2, and a spring of 20000 then pushes with 4000 along the
            // ground's normal.
            float compression = w.reach - ray.m_closestHitFraction * w.reach;
            r.applyForce(ray.m_hitNormalWorld * (w.spring * compression), ray.m_hitPointWorld - r.getCenterOfMassPosition());
        }
        // With 0 substeps Bullet advances once by exactly the time given, 0.02 s, without saving
        // up or interpolating time, so one call is one physics step. It also clears the forces
        // applied above.
        m_World.stepSimulation(1.f / 50.f, 0);
    }

    // Declaration order matters: the world refers to the configuration, dispatcher, broadphase and
    // solver, so they are built before it and destroyed after it.
    btDefaultCollisionConfiguration m_Config;
    btCollisionDispatcher m_Dispatcher{&m_Config};
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World{&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Config};
    PairFilter m_Filter;
    std::vector<Platform::Rigidbody*> m_Sources;
    std::vector<Platform::Collider*> m_Colliders;
    std::vector<Platform::WheelCollider*> m_WheelSources;
    std::vector<Body> m_Bodies;
    std::vector<Object> m_Objects;
    std::vector<Wheel> m_Wheels;
    std::vector<std::unique_ptr<btCollisionShape>> m_Shapes;
    std::vector<std::unique_ptr<MeshData>> m_Meshes;
};
