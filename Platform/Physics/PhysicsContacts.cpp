// Which pairs collide, the trigger and contact callbacks, and the queries.

#include <algorithm>
#include <cmath>

#include "Platform/Core/Time.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PhysicsInternal.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/GameObject.h"

namespace Platform {

namespace {

// Decides which pairs of colliders may interact, turns Bullet's contact points into one event per
// pair, hands those events to listeners and answers ray, sphere and bounds queries. PairFilter
// rejects pairs early, BeforeSolve removes unwanted contacts before the solver, GatherEvents
// compares what remains with the sorted pair lists of the previous step, and Deliver calls the
// listeners on both sides. Events carry collider ids rather than pointers, so they can outlive the
// colliders they name. The public queries bring the Bullet side up to date before they read it.
struct ObjectInfo {
    BodyState* body = nullptr;  // the rigidbody it belongs to
    bool dynamic = false;
    bool moving = false;  // has a rigidbody (dynamic or kinematic)
    bool trigger = false;
};

// Callers check Tagged first, because whatever is not a body is read as a ColliderState here.
ObjectInfo Describe(const btCollisionObject* o) {
    if (o->getUserIndex() == kTagBody) {
        auto* b = static_cast<BodyState*>(o->getUserPointer());
        return {b, !b->kinematic, true, false};
    }
    auto* s = static_cast<ColliderState*>(o->getUserPointer());
    // A trigger riding on a rigidbody counts as moving but not as dynamic, and still names its
    // body so that the two can be kept apart.
    return {s->owner, false, s->owner != nullptr, s->trigger};
}

bool Tagged(const btCollisionObject* o) { return o->getUserIndex() == kTagBody || o->getUserIndex() == kTagCollider; }

// A layer out of range counts as layer 0, which keeps the mask shifts and the layerMasks index
// within bounds.
int LayerOf(const Collider& c) {
    int layer = c.gameObject().layer();
    return layer >= 0 && layer < kLayerCount ? layer : 0;
}

}  // namespace

// Pairs worth testing: at least one dynamic body, or a trigger with something that moves.
// Static and kinematic solids never meet each other; a body never meets its own triggers.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    // Untagged objects have no state to read, so the pair passes unfiltered.
    if (!Tagged(o0) || !Tagged(o1)) return true;
    ObjectInfo a = Describe(o0), b = Describe(o1);
    if (a.body && a.body == b.body) return false;
    if (a.dynamic || b.dynamic) return true;
    // A static trigger and a kinematic body pass; two static triggers, or a kinematic body and a
    // static solid, do not.
    return (a.trigger || b.trigger) && (a.moving || b.moving);
}

GameObject& Collision::gameObject() const { return collider->gameObject(); }

// The index means different things per object: for a body it is the position in the compound,
// which matches the order of children; for a collider with its own object it is ignored. A body
// whose index is out of range, such as -1, resolves only if it has a single child, since otherwise
// the collider would be ambiguous.
ColliderState* PhysicsWorld::Impl::ColliderAt(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == kTagCollider) return static_cast<ColliderState*>(object->getUserPointer());
    if (object->getUserIndex() != kTagBody) return nullptr;
    auto* b = static_cast<BodyState*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
    return b->children.size() == 1 ? b->children[0] : nullptr;
}

ColliderState* PhysicsWorld::Impl::FindCollider(int id) const {
    auto it = colliderById.find(id);
    return it == colliderById.end() ? nullptr : it->second;
}

// Reads bit b of row a only, so the answer is the same for both argument orders only while the
// table is symmetric.
bool PhysicsWorld::Impl::LayersCollide(int a, int b) const { return (layerMasks[a] >> b) & 1u; }

bool PhysicsWorld::Impl::ShouldCollide(const ColliderState& a, const ColliderState& b) const {
    if (a.owner && a.owner == b.owner) return false;
    if (!LayersCollide(LayerOf(*a.collider), LayerOf(*b.collider))) return false;
    // Ignored pairs are looked up with the smaller id first, so colliders 7 and 3 are found as (3,
    // 7) whichever way round they arrive.
    return ignoredPairs.empty() || ignoredPairs.count(std::minmax(a.id, b.id)) == 0;
}

void PhysicsWorld::Impl::BeforeSolve() {
    // Contacts of pairs that must not collide (ignored pairs, layers) go before the solver sees
    // them. Bullet finds them again in the next step and they are dropped again.
    bool filtering =
        !ignoredPairs.empty() || std::any_of(std::begin(layerMasks), std::end(layerMasks), [](unsigned m) { return m != ~0u; });
    // With no ignored pairs and every layer mask full, no contact could be dropped here, so the
    // walk over the manifolds is skipped.
    if (filtering) {
        int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // Runs backwards because removeContactPoint moves the last point into the freed slot;
            // going forwards would skip that point.
            for (int j = m->getNumContacts() - 1; j >= 0; --j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                ColliderState* a = ColliderAt(m->getBody0(), p.m_index0);
                ColliderState* b = ColliderAt(m->getBody1(), p.m_index1);
                if (a && b && !ShouldCollide(*a, *b)) m->removeContactPoint(j);
            }
        }
    }
    // Drag: velocity *= 1 / (1 + drag * dt), on the velocity the forces of this step produced.
    const float dt = Time::kFixedDeltaTime;
    for (auto& b : bodies) {
        // Kinematic bodies are not slowed by drag, and sleeping ones are left alone.
        if (b->kinematic || !b->rigid->isActive()) continue;
        const Rigidbody& rb = *b->body;
        // Dividing by 1 + drag * dt can never reverse the motion, however large the drag. With
        // drag * dt = 0.25, a speed of 10 becomes 10 / 1.25 = 8.
        if (rb.drag() > 0.f) b->rigid->setLinearVelocity(b->rigid->getLinearVelocity() * (1.f / (1.f + rb.drag() * dt)));
        if (rb.angularDrag() > 0.f) {
            b->rigid->setAngularVelocity(b->rigid->getAngularVelocity() * (1.f / (1.f + rb.angularDrag() * dt)));
        }
    }
}

// Works in three passes: collect the contact points, merge them per pair, then compare the pairs
// with those of the previous call. It replaces the remembered pairs as it goes, so a second call
// in the same step would turn enters into stays and lose the contact begins.
const std::vector<PhysicsEvent>& PhysicsWorld::Impl::GatherEvents() {
    std::vector<Touch>& found = gatheredPoints;
    found.clear();
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderState* s0 = ColliderAt(m->getBody0(), p.m_index0);
            ColliderState* s1 = ColliderAt(m->getBody1(), p.m_index1);
            if (!s0 || !s1 || s0 == s1) continue;
            bool trigger = s0->trigger || s1->trigger;
            // Triggers need a true overlap; solids count from Bullet's contact distance.
            if (trigger && p.getDistance() >= 0.f) continue;
            if (!ShouldCollide(*s0, *s1)) continue;
            // The smaller id always becomes a, so a pair has one key in every step. If s0 has id 9
            // and s1 has id 4, a is 4 and b is 9, and the normal is negated to keep pointing from
            // b toward a.
            bool swap = s0->id > s1->id;
            Touch t;
            t.a = swap ? s1->id : s0->id;
            t.b = swap ? s0->id : s1->id;
            t.trigger = trigger;
            t.point = FromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 toward body 0.
            t.normalBA = FromBullet(swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
            t.count = 1;
            // Breaks ties in the sort, which is not stable by itself; floating-point sums depend
            // on the order of their terms.
            t.order = static_cast<int>(found.size());
            found.push_back(t);
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<Touch>& nowTriggers = gatheredTriggers;
    std::vector<Touch>& nowContacts = gatheredContacts;
    nowTriggers.clear();
    nowContacts.clear();
    // After sorting, the points of a pair are adjacent, so each pass consumes one run and adds one
    // merged touch. Points at x = 1 and x = 3 sum to 4 and, with a count of 2, give a middle of 2.
    for (size_t i = 0; i < found.size();) {
        Touch merged = found[i];
        Vector3 normal = merged.normalBA;
        size_t k = i + 1;
        for (; k < found.size() && found[k].a == merged.a && found[k].b == merged.b; ++k) {
            merged.point += found[k].point;
            normal += found[k].normalBA;
            ++merged.count;
        }
        merged.point /= static_cast<float>(merged.count);
        float len = glm::length(normal);
        // Opposing normals can cancel to almost nothing; the first point's normal is then used
        // instead of dividing by a length near zero.
        merged.normalBA = len > 1e-6f ? normal / len : merged.normalBA;
        (merged.trigger ? nowTriggers : nowContacts).push_back(merged);
        i = k;
    }

    for (auto& list : gatheredKinds) list.clear();
    // The order of these names is the delivery order, since the four lists are joined from first
    // to last below.
    auto& [exits, enters, stays, begins] = gatheredKinds;
    // Compares ids only, because points, normals and report order differ from step to step for the
    // same pair.
    auto key = [](const Touch& t) { return std::make_pair(t.a, t.b); };
    size_t i = 0, k = 0;
    // Walks two sorted lists side by side. With (1,2) and (3,4) before and (3,4) and (5,6) now,
    // (1,2) exits, (3,4) stays and (5,6) enters. Both lists must be sorted by pair, or a lasting
    // overlap would show up as an exit and an enter.
    while (i < triggers.size() || k < nowTriggers.size()) {
        if (k == nowTriggers.size() || (i < triggers.size() && key(triggers[i]) < key(nowTriggers[k]))) {
            // An exiting pair has no touch in this step, so the event carries the one from the
            // previous step.
            exits.push_back({EventKind::TriggerExit, triggers[i++], {}});
        } else if (i == triggers.size() || key(nowTriggers[k]) < key(triggers[i])) {
            enters.push_back({EventKind::TriggerEnter, nowTriggers[k++], {}});
        } else {
            stays.push_back({EventKind::TriggerStay, nowTriggers[k++], {}});
            ++i;
        }
    }
    i = 0;
    // Solid contacts only report their beginning: a pair that was already touching is skipped and
    // one that parted gives no event. A pair that misses a step therefore begins again when it
    // returns.
    for (const Touch& t : nowContacts) {
        while (i < contacts.size() && key(contacts[i]) < key(t)) ++i;
        if (i < contacts.size() && key(contacts[i]) == key(t)) continue;
        PhysicsEvent e{EventKind::CollisionEnter, t, {}};
        ColliderState* a = FindCollider(t.a);
        ColliderState* b = FindCollider(t.b);
        // Uses the velocities saved before the step, because the solver has already changed the
        // current ones in response to the hit. A collider without a rigidbody counts as standing
        // still.
        Vector3 va = a && a->owner ? a->owner->PreStepVelocityAt(t.point) : Vector3(0.f);
        Vector3 vb = b && b->owner ? b->owner->PreStepVelocityAt(t.point) : Vector3(0.f);
        e.relativeVelocityBA = vb - va;
        begins.push_back(e);
    }
    // The lists of this step become the previous ones for the next call, and the old storage is
    // kept for reuse. After the swap, nowTriggers and nowContacts refer to the old pairs.
    triggers.swap(nowTriggers);
    contacts.swap(nowContacts);

    std::vector<PhysicsEvent>& events = gatheredEvents;
    events.clear();
    for (const auto& list : gatheredKinds) events.insert(events.end(), list.begin(), list.end());
    return events;
}

// Any change to any object's components empties the whole cache, so a returned reference must not
// be kept across later calls.
const std::vector<std::pair<std::weak_ptr<Component>, PhysicsListener*>>& PhysicsWorld::Impl::ListenersOf(
    const GameObject& object) {
    if (listenerChanges != GameObject::ComponentListChanges()) {
        listeners.clear();
        listenerChanges = GameObject::ComponentListChanges();
    }
    // An object without listeners gets an empty entry too, so its components are searched only
    // once per cache lifetime.
    auto [it, added] = listeners.try_emplace(&object);
    if (added) {
        for (const auto& component : object.Components()) {
            // The raw listener pointer is usable only while the weak pointer beside it can still
            // be locked.
            if (auto* listener = dynamic_cast<PhysicsListener*>(component.get())) it->second.emplace_back(component, listener);
        }
    }
    return it->second;
}

void PhysicsWorld::Impl::Deliver(const std::vector<PhysicsEvent>& events) {
    // Everything is looked up again before each call: an earlier callback may have disabled or
    // destroyed a collider, a rigidbody or a whole object.
    auto alive = [](ColliderState* s) { return s && !s->collider->gameObject().IsDestroyed(); };
    // Tells one side of an event about the other: first the object of the collider itself, then
    // the object of its rigidbody.
    auto side = [&](const PhysicsEvent& e, int selfId, int otherId, float sign) {
        ColliderState* self = FindCollider(selfId);
        ColliderState* other = FindCollider(otherId);
        if (!alive(self) || !alive(other)) return;
        // Holding shared pointers keeps both objects in memory while their callbacks run, even if
        // one of them destroys its own object.
        std::shared_ptr<GameObject> targets[2] = {self->collider->gameObject().SharedFromThis(), nullptr};
        // The rigidbody's object is added only when it differs from the collider's, so no listener
        // hears the same side twice.
        if (self->owner && &self->owner->body->gameObject() != targets[0].get()) {
            targets[1] = self->owner->body->gameObject().SharedFromThis();
        }
        for (auto& target : targets) {
            if (!target || target->IsDestroyed() || !target->activeInHierarchy()) continue;
            for (const auto& [weak, listener] : ListenersOf(*target)) {
                // The lock also keeps the component alive for the length of its own callback.
                std::shared_ptr<Component> component = weak.lock();
                if (!component || !component->isActiveAndEnabled()) continue;
                self = FindCollider(selfId);
                other = FindCollider(otherId);
                if (!alive(self) || !alive(other)) return;
                Collider& otherCollider = *other->collider;
                switch (e.kind) {
                    case EventKind::TriggerEnter:
                        listener->OnTriggerEnter(otherCollider);
                        break;
                    case EventKind::TriggerStay:
                        listener->OnTriggerStay(otherCollider);
                        break;
                    case EventKind::TriggerExit:
                        listener->OnTriggerExit(otherCollider);
                        break;
                    case EventKind::CollisionEnter: {
                        Collision c;
                        c.collider = &otherCollider;
                        c.rigidbody = other->owner ? other->owner->body : nullptr;
                        c.thisCollider = self->collider;
                        c.point = e.touch.point;
                        c.normal = e.touch.normalBA * sign;
                        c.relativeVelocity = e.relativeVelocityBA * sign;
                        c.contactCount = e.touch.count;
                        listener->OnCollisionEnter(c);
                        break;
                    }
                }
            }
        }
    };
    for (const PhysicsEvent& e : events) {
        // For a, the other side is b, so the stored b-toward-a normal and b-minus-a velocity
        // already fit. For b both are negated: a relative velocity of (0, -5, 0) becomes (0, 5,
        // 0).
        side(e, e.touch.a, e.touch.b, 1.f);
        side(e, e.touch.b, e.touch.a, -1.f);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

// Filters in two stages: needsCollision rejects whole objects, and addSingleResult checks the
// collider that was hit. Layers have to wait for the second stage, because the children of one
// body can be on different layers.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const PhysicsWorld::Impl& impl, const btVector3& from, const btVector3& to, int mask, bool triggers,
                const btCollisionObject* exclude)
        : ClosestRayResultCallback(from, to), impl(impl), layerMask(mask), hitTriggers(triggers), exclude(exclude) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == exclude || !Tagged(o)) return false;
        if (o->getUserIndex() == kTagCollider) {
            auto* s = static_cast<const ColliderState*>(o->getUserPointer());
            if (s->trigger && !hitTriggers) return false;
            // Excluding a body also excludes the triggers riding on it, which are separate Bullet
            // objects.
            if (exclude && s->owner && s->owner->rigid.get() == exclude) return false;
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet reports the child index of a compound in the same field as the triangle index of
        // a mesh; without shape info there is neither, hence -1.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* s = impl.ColliderAt(r.m_collisionObject, index);
        if (!s || (s->trigger && !hitTriggers) || !((static_cast<unsigned>(layerMask) >> LayerOf(*s->collider)) & 1u)) {
            // Returning the closest fraction unchanged makes a rejected hit leave no trace, so the
            // ray still finds what lies behind it.
            return m_closestHitFraction;
        }
        hitState = s;
        // The index is a triangle only for a mesh collider with its own object that was not built
        // as a hull; otherwise it may be a compound child, so -1 is reported.
        triangle = s->object && s->isMesh && !s->builtHull ? index : -1;
        // The base class stores the new closest fraction, and Bullet then reports only hits at
        // least as near, so hitState ends up matching the final hit.
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const PhysicsWorld::Impl& impl;
    int layerMask;
    bool hitTriggers;
    const btCollisionObject* exclude;
    ColliderState* hitState = nullptr;
    int triangle = -1;
};

// Collects the ids of the colliders the probe overlaps. A collider can appear several times, once
// per contact point, so the caller removes duplicates.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld::Impl& impl, const btCollisionObject* probe, int mask, bool triggers)
        : impl(impl), probe(probe), layerMask(mask), hitTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!Tagged(o)) return false;
        if (o->getUserIndex() == kTagCollider && static_cast<const ColliderState*>(o->getUserPointer())->trigger)
            return hitTriggers;
        return true;
    }

    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the shapes. Exact touching, at 0, counts as an
        // overlap here, unlike for the trigger events.
        if (p.getDistance() > 0.f) return 0;
        // Bullet may pass the probe on either side, so both the object and its child index are
        // taken from the opposite side.
        bool probeFirst = w0->getCollisionObject() == probe;
        ColliderState* s =
            probeFirst ? impl.ColliderAt(w1->getCollisionObject(), index1) : impl.ColliderAt(w0->getCollisionObject(), index0);
        if (!s || (s->trigger && !hitTriggers) || !((static_cast<unsigned>(layerMask) >> LayerOf(*s->collider)) & 1u)) return 0;
        found.push_back(s->id);
        return 0;
    }

    const PhysicsWorld::Impl& impl;
    const btCollisionObject* probe;
    int layerMask;
    bool hitTriggers;
    std::vector<int> found;
};

}  // namespace

// Expects Bullet's side to be synced already. The direction need not have unit length, and hit is
// written only when something was hit.
ColliderState* PhysicsWorld::Impl::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                                           int layerMask, bool hitTriggers, const btCollisionObject* exclude) {
    float len = glm::length(direction);
    // The comparisons are negated so that NaN fails them as well as zero and negative values.
    if (!(len > 1e-12f) || !(maxDistance > 0.f) || !std::isfinite(len)) return nullptr;
    // The cap turns an infinite distance into a finite end point for Bullet's ray.
    maxDistance = std::min(maxDistance, 1e6f);
    Vector3 dir = direction / len;
    btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * maxDistance);
    RayCallback cb(*this, from, to, layerMask, hitTriggers, exclude);
    world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hitState) return nullptr;
    hit.collider = cb.hitState->collider;
    hit.rigidbody = cb.hitState->owner ? cb.hitState->owner->body : nullptr;
    hit.point = FromBullet(cb.m_hitPointWorld);
    Vector3 n = FromBullet(cb.m_hitNormalWorld);
    float nl = glm::length(n);
    // If Bullet gives no usable normal, the hit is taken to face back along the ray.
    hit.normal = nl > 1e-12f ? n / nl : -dir;
    // The fraction is relative to the capped length: 0.25 of a 40 unit ray is a distance of 10.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.triangleIndex = cb.triangle;
    return cb.hitState;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit, int layerMask,
                           bool hitTriggers) {
    // Transforms may have changed since the last step, so structure, poses and riding triggers are
    // brought up to date in that order before casting.
    m_Impl->SyncStructure();
    m_Impl->PushPoses(false);
    m_Impl->PlaceFollowers();
    return m_Impl->CastRay(origin, direction, maxDistance, hit, layerMask, hitTriggers, nullptr) != nullptr;
}

// Appends to results without clearing it and returns only the number added by this call.
int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                                bool hitTriggers) {
    // Rejects negative, NaN and infinite radii. Zero is allowed and is raised to a tiny sphere
    // below.
    if (!(radius >= 0.f) || !std::isfinite(radius)) return 0;
    Impl& impl = *m_Impl;
    impl.SyncStructure();
    impl.PushPoses(false);
    impl.PlaceFollowers();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    OverlapCallback cb(impl, &probe, layerMask, hitTriggers);
    impl.world.contactTest(&probe, cb);
    // Sorting puts equal ids side by side for unique and makes the result order independent of
    // Bullet's. Found ids 7, 3, 7 become 3, 7, and the call returns 2.
    std::sort(cb.found.begin(), cb.found.end());
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    for (int id : cb.found) results.push_back(impl.FindCollider(id)->collider);
    return static_cast<int>(cb.found.size());
}

// Measures the shape where Bullet last had it, without syncing first. A collider that has neither
// its own object nor a place in a compound gets an empty box at its transform's position.
Bounds PhysicsWorld::Impl::BoundsOf(const ColliderState& s) const {
    btVector3 mn, mx;
    if (s.object) {
        s.shape->getAabb(s.object->getWorldTransform(), mn, mx);
    } else if (s.owner && s.childIndex >= 0 && s.shape) {
        // The child transform is relative to the body's Bullet transform, which sits at the centre
        // of mass, so the product gives the shape's world pose.
        s.shape->getAabb(s.owner->rigid->getWorldTransform() * s.owner->compound->getChildTransform(s.childIndex), mn, mx);
    } else {
        return {s.collider->transform().position(), Vector3(0.f)};
    }
    Vector3 lo = FromBullet(mn), hi = FromBullet(mx);
    // The second value is half the size: corners (0, 0, 0) and (2, 4, 6) give centre (1, 2, 3) and
    // extents (1, 2, 3).
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace Platform
