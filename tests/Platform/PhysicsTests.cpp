/*
 * Runs scenes in a real engine and checks what the physics world does with bodies, colliders,
 * triggers, wheels, rays and templates. The fixture's helpers build objects, Frames advances the
 * engine, and Recorder components note the callbacks together with the step in which they came.
 * Physics moves in steps of 0.02 s of game time, whatever the frame length: a frame of 0.02 s
 * makes one step, while sixty frames of 1/60 s make fifty. Expected values are therefore worked
 * out in steps, and several tables of changes build on the state left by the row before.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PrimitiveColliders.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WheelCollider.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Mesh.h"
#include "Platform/Scene/MeshFilter.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Prefab.h"

#include "TempDir.h"

namespace Platform {
namespace {

// Records what physics tells its object, as "kind:otherName@step".
struct Recorder : Component, PhysicsListener {
    // Entries stand in the order in which the callbacks came, so front and back are the first and
    // last thing heard.
    std::vector<std::string> events;
    // Filled along with the "hit" entries, so hits[0] belongs to the first of them. They keep the
    // contact's normal and relative velocity for checks after the run.
    std::vector<Collision> hits;
    // Both hooks run after the event has been recorded, so a hook that destroys an object or adds
    // a listener does not lose the entry. An unset hook is skipped.
    std::function<void(Collider&)> onEnter;
    std::function<void(const Collision&)> onHit;

    // Names the other collider's object, not the object of its rigidbody, and asks the current
    // engine for the step, so it needs a running engine.
    std::string At(const char* kind, const Collider& other) const {
        return std::string(kind) + ":" + other.name() + "@" + std::to_string(Engine::Current()->Physics().StepCount());
    }
    void OnTriggerEnter(Collider& other) override {
        events.push_back(At("enter", other));
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override { events.push_back(At("stay", other)); }
    void OnTriggerExit(Collider& other) override { events.push_back(At("exit", other)); }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back(At("hit", *c.collider));
        hits.push_back(c);
        if (onHit) onHit(c);
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 matches at the start of the string and nowhere else, so "enter"
        // counts "enter:Ball@3" but not a name that contains the word. The bool adds 0 or 1.
        for (auto& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

EngineDef InFolder(const TempDir& dir) {
    EngineDef def;
    def.assetRoot = dir.Path().string();
    return def;
}

// A real engine over a scratch asset folder; frames of 1/60 s unless told otherwise.
struct PhysicsTest : ::testing::Test {
    // Comes before the engine, whose initializer reads the folder's path, and is destroyed after
    // it.
    TempDir dir;
    Engine engine{InFolder(dir)};

    PhysicsWorld& physics() { return engine.Physics(); }
    // With the default length some frames make no step, so tests that count steps or check
    // velocities exactly pass 0.02.
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Returns a plain pointer and lets the shared one go; the scene keeps the object alive until
    // it is destroyed. The position is in world space even under a parent: a child given the
    // parent's own position sits at local zero.
    GameObject* Object(const std::string& name, const Vector3& position, Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent).get();
        o->transform().SetPosition(position);
        return o;
    }
    /// A box collider object; with `mass` > 0 a dynamic body too.
    GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size, float mass = 0.f) {
        GameObject* o = Object(name, position);
        // A mass of zero or less adds no Rigidbody, which leaves the box a static obstacle.
        if (mass > 0.f) o->AddComponent<Rigidbody>()->SetMass(mass);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    GameObject* Ball(const std::string& name, const Vector3& position, float radius, float mass = 1.f) {
        GameObject* o = Object(name, position);
        o->AddComponent<Rigidbody>()->SetMass(mass);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        return o;
    }
    // One unit thick and centred at -0.5, so its top lies at y 0 and resting heights can be read
    // directly as a radius or half a height.
    GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {20, 1, 20}); }
};

TEST_F(PhysicsTest, FallingSphereFallsFreelyLandsOnceAndRests) {
    GameObject* ground = Ground();
    GameObject* ball = Ball("Ball", {0, 5, 0}, 0.5f);
    auto* rec = ball->AddComponent<Recorder>();
    auto* groundRec = ground->AddComponent<Recorder>();

    Frames(10, 0.02f);  // one step per frame
    EXPECT_EQ(physics().StepCount(), 10);
    // Ten steps make 0.2 s, so the speed is 9.81 × 0.2, about 1.96 m/s. The ball is still in free
    // fall: the 4.5 m to the ground take nearly a second.
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().y, -9.81f * 0.2f, 1e-3f);

    Frames(240);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(ball->GetComponent<Rigidbody>()->velocity()), 0.f, 0.05f);
    ASSERT_EQ(rec->Count("hit"), 1) << "one contact begin however long it rests";
    EXPECT_EQ(rec->hits[0].collider, ground->GetComponent<Collider>());
    // The ground has no Rigidbody, so the ball's report carries a collider but a null rigidbody.
    // The ground's own report names both.
    EXPECT_EQ(rec->hits[0].rigidbody, nullptr);
    EXPECT_GT(rec->hits[0].normal.y, 0.99f) << "from the ground toward the ball";
    EXPECT_GT(rec->hits[0].relativeVelocity.y, 5.f) << "the ground relative to a ball falling at ~9 m/s";
    ASSERT_EQ(groundRec->Count("hit"), 1);
    EXPECT_EQ(groundRec->hits[0].collider, ball->GetComponent<Collider>());
    EXPECT_EQ(groundRec->hits[0].rigidbody, ball->GetComponent<Rigidbody>());
    // Both sides hear of the same contact, each from its own point of view: the normal points from
    // the other object toward the listener, so the two have opposite signs.
    EXPECT_LT(groundRec->hits[0].normal.y, -0.99f);
}

TEST_F(PhysicsTest, KinematicBodyStaysPutAndFollowsItsTransform) {
    GameObject* platform = Box("Platform", {0, 3, 0}, {2, 1, 2}, 1.f);
    auto* body = platform->GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Frames(60);
    EXPECT_EQ(platform->transform().position(), Vector3(0, 3, 0));

    platform->transform().SetPosition({5, 3, 0});
    RaycastHit hit;
    // No frame runs after the move, so the query itself must see the new pose. The top is at 3 +
    // 0.5 = 3.5.
    ASSERT_TRUE(physics().Raycast({5, 10, 0}, {0, -1, 0}, 20.f, hit));
    EXPECT_EQ(hit.collider, platform->GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-4f);
    Frames(30);
    EXPECT_EQ(platform->transform().position(), Vector3(5, 3, 0));
    EXPECT_EQ(body->velocity(), Vector3(0.f)) << "a teleport is not a motion";

    // A dynamic box resting on it rides along when it moves with MovePosition.
    GameObject* crate = Box("Crate", {5, 4.0f, 0}, {0.5f, 0.5f, 0.5f}, 1.f);
    Frames(60);
    float restY = crate->transform().position().y;
    EXPECT_NEAR(restY, 3.75f, 0.03f);
    for (int i = 0; i < 30; ++i) {
        // One step follows each call, so the next target is counted from the position just
        // reached. Thirty moves of 0.02 m add up to 0.6, which takes the platform from 3 to 3.6
        // and the crate along with it.
        body->MovePosition(platform->transform().position() + Vector3(0, 0.02f, 0));
        Frames(1, 0.02f);
    }
    EXPECT_NEAR(platform->transform().position().y, 3.6f, 1e-4f);
    EXPECT_NEAR(crate->transform().position().y, restY + 0.6f, 0.05f);
}

TEST_F(PhysicsTest, GravityOffFloatsAndDragSlowsByItsLaw) {
    GameObject* floater = Ball("Floater", {0, 2, 0}, 0.5f);
    GameObject* dragged = Ball("Dragged", {0, 10, 0}, 0.5f);
    for (GameObject* o : {floater, dragged}) {
        o->GetComponent<Rigidbody>()->SetUseGravity(false);
        o->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    }
    dragged->GetComponent<Rigidbody>()->SetDrag(2.f);
    // Fifty steps are one second, so the body without drag covers 10 m.
    Frames(50, 0.02f);

    EXPECT_NEAR(floater->transform().position().y, 2.f, 1e-5f);
    EXPECT_NEAR(floater->GetComponent<Rigidbody>()->velocity().x, 10.f, 1e-4f) << "no drag, no slowing";
    EXPECT_NEAR(floater->transform().position().x, 10.f, 1e-3f);
    // Each step divides the speed by 1 + drag × step, here 1.04. Fifty steps leave about 1.41 m/s,
    // where the continuous law e^-2 would give 1.35, so the tolerance tells the two apart.
    float expected = 10.f * std::pow(1.f / (1.f + 2.f * 0.02f), 50.f);
    EXPECT_NEAR(dragged->GetComponent<Rigidbody>()->velocity().x, expected, 1e-3f);
}

TEST_F(PhysicsTest, ForcesActDuringTheNextStepOnlyInEachMode) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one push of 10 on a 2 kg body
    };
    // Force and Acceleration act over one step of 0.02 s, Impulse and VelocityChange at once;
    // Force and Impulse are also divided by the mass of 2. The results are 0.1, 0.2, 5 and 10 m/s.
    const Case cases[] = {{ForceMode::Force, 10.f / 2.f * 0.02f},
                          {ForceMode::Acceleration, 10.f * 0.02f},
                          {ForceMode::Impulse, 10.f / 2.f},
                          {ForceMode::VelocityChange, 10.f}};
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* body = Ball("B" + std::to_string(i), {0, 3.f * i, 0}, 0.5f, 2.f)->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->AddForce({10, 0, 0}, cases[i].mode);
        bodies.push_back(body);
    }
    // Ten steps follow a single push. A force that was not cleared after its step would show up
    // here as ten times the speed.
    Frames(10, 0.02f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expectedSpeed, 1e-4f) << "mode " << i;
    }

    // Added every frame: 10 N on 2 kg for 1 s.
    Rigidbody* pushed = bodies[0];
    pushed->SetVelocity(Vector3(0.f));
    for (int i = 0; i < 50; ++i) {
        pushed->AddForce({10, 0, 0});
        Frames(1, 0.02f);
    }
    // Each push adds 10 / 2 × 0.02 = 0.1 m/s, and fifty of them give 5.
    EXPECT_NEAR(pushed->velocity().x, 5.f, 1e-3f);
}

TEST_F(PhysicsTest, TriggerEnterStayExitInOrderWithOneStayPerStep) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    // The ball's collider sits on a child: the rigidbody's object hears too.
    GameObject* ball = Object("Ball", {-3, 0, 0});
    auto* body = ball->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({5, 0, 0});
    // The collider belongs to the body of its parent. Events name the collider's object, so the
    // zone hears of "Shell", while the recorder on the ball still hears of the zone.
    GameObject* shell = Object("Shell", {-3, 0, 0}, &ball->transform());
    shell->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* ballRec = ball->AddComponent<Recorder>();
    Frames(90);

    ASSERT_EQ(zoneRec->Count("enter"), 1);
    ASSERT_EQ(zoneRec->Count("exit"), 1);
    auto stepOf = [](const std::string& e) { return std::stoi(e.substr(e.find('@') + 1)); };
    int enter = stepOf(zoneRec->events.front()), exit = stepOf(zoneRec->events.back());
    EXPECT_EQ(zoneRec->events.front().substr(0, 11), "enter:Shell");
    EXPECT_EQ(zoneRec->events.back().substr(0, 10), "exit:Shell");
    EXPECT_EQ(zoneRec->Count("stay"), exit - enter - 1) << "one stay for each step between enter and exit";
    // Entry i came i steps after the enter, so there is no gap, no doubled stay and no stay in the
    // step of the exit.
    for (size_t i = 1; i + 1 < zoneRec->events.size(); ++i) EXPECT_EQ(stepOf(zoneRec->events[i]), enter + static_cast<int>(i));
    // The 2.5 m the ball overlaps the zone at 5 m/s take 0.5 s = 25 steps.
    EXPECT_NEAR(exit - enter, 25, 1);
    EXPECT_EQ(ballRec->events.size(), zoneRec->events.size());
    EXPECT_EQ(ballRec->events.front().substr(0, 10), "enter:Zone");
    EXPECT_EQ(ballRec->Count("hit"), 0) << "a trigger never makes a contact";
    EXPECT_NEAR(ball->transform().position().x, -3.f + 5.f * 1.5f, 0.01f) << "nothing stopped it";
}

// The listeners an object holds are found again after any object's components change: one added
// while the ball stays in the zone hears the next stay, one destroyed hears nothing more, and one
// added from inside a callback first hears the step after.
TEST_F(PhysicsTest, ListenersAddedOrDestroyedDuringAStayHearFromTheNextStep) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    auto* first = zone->AddComponent<Recorder>();
    GameObject* ball = Ball("Ball", {0, 0, 0}, 0.25f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    Recorder* late = nullptr;
    // Adds a listener to the same object while its listeners are being told, so the delivery must
    // cope with the component list changing under it.
    first->onEnter = [&](Collider&) { late = zone->AddComponent<Recorder>(); };
    Frames(3, 0.02f);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(first->Count("enter"), 1);
    EXPECT_EQ(late->Count("enter"), 0) << "added inside the enter callback: not a listener of that step";
    // Three steps ran: the enter in the first, then two stays. The counts that follow grow by two
    // for each further pair of steps, to 4 for the later listener and 6 for this one.
    EXPECT_EQ(late->Count("stay"), 2);

    auto* added = zone->AddComponent<Recorder>();
    Frames(2, 0.02f);
    EXPECT_EQ(added->Count("stay"), 2);
    // Holds the destroyed component in memory, since its count is read after it has left the
    // object.
    std::shared_ptr<Component> kept;
    for (const auto& c : zone->Components()) {
        if (c.get() == first) kept = c;
    }
    int heard = first->Count("stay");
    GameObject::Destroy(first);
    Frames(2, 0.02f);
    EXPECT_EQ(first->Count("stay"), heard) << "a destroyed listener hears nothing more";
    EXPECT_EQ(added->Count("stay"), 4);
    EXPECT_EQ(late->Count("stay"), 6);
}

TEST_F(PhysicsTest, DisablingAColliderInsideATriggerSendsNoExit) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    auto* rec = zone->AddComponent<Recorder>();
    GameObject* ball = Ball("Ball", {0, 0, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    Frames(6, 0.02f);
    EXPECT_EQ(rec->Count("enter"), 1);
    // The ball starts inside the zone, so the first of the six steps is the enter and the other
    // five are stays.
    EXPECT_EQ(rec->Count("stay"), 5);
    ball->GetComponent<Collider>()->SetEnabled(false);
    Frames(6, 0.02f);
    EXPECT_EQ(rec->Count("exit"), 0);
    EXPECT_EQ(rec->Count("stay"), 5);
    ball->GetComponent<Collider>()->SetEnabled(true);
    Frames(1, 0.02f);
    EXPECT_EQ(rec->Count("enter"), 2) << "back in the world, it enters anew";
}

TEST_F(PhysicsTest, CollidersFollowTheirRigidbodyComingAndGoing) {
    // Built without a mass, so the box starts static, and one collider goes through each state: no
    // body, a moving body, a disabled body, and the body back again.
    GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
    Frames(10, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 10.f, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(crate->transform().position().y, 5.f) << "static while it has no rigidbody";

    auto* body = crate->AddComponent<Rigidbody>();
    Frames(10, 0.02f);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.2f, 1e-3f);
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 10.f, hit));
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.collider->attachedRigidbody(), body);

    // Disabling the body does not take the collider out of the world. It becomes static where it
    // stands and is still hit by rays, but answers with no rigidbody.
    body->SetEnabled(false);
    float y = crate->transform().position().y;
    Frames(10, 0.02f);
    EXPECT_EQ(crate->transform().position().y, y);
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 10.f, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.collider->attachedRigidbody(), nullptr);

    body->SetEnabled(true);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.2f, 1e-3f) << "kept while out of the world";
    body->SetIsKinematic(true);
    body->SetIsKinematic(false);
    EXPECT_EQ(body->velocity(), Vector3(0.f)) << "a kinematic spell stops the body";
    // One step from rest gives 9.81 × 0.02, about 0.196 m/s, which shows that the old speed did
    // not come back with the dynamic state.
    Frames(1, 0.02f);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.02f, 1e-4f);
}

// Static colliders are pushed to the world only when their pose changed: every way of changing
// it (the object, an ancestor, the centre, the parent) still reaches the world, and the owner
// the colliders answer follows bodies joining and leaving and objects changing parent.
TEST_F(PhysicsTest, StaticCollidersFollowEveryChangeOfTheirPoseAndOwner) {
    GameObject* holder = Object("Holder", {0, 0, 0});
    GameObject* other = Object("Other", {0, 0, 0});
    GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
    crate->transform().SetParent(&holder->transform());
    auto* box = crate->GetComponent<BoxCollider>();
    // Set by one of the rows below and captured by reference, so the loop reads it after the row's
    // change has been applied.
    Rigidbody* carrier = nullptr;
    struct Change {
        const char* what;
        std::function<void()> apply;
        float x;  // where the crate stands afterwards
        bool carried;
    };
    // The rows build on one another, so they cannot be reordered or removed alone. By the fourth,
    // the holder is at 3, the local position -1 and the centre 1, which gives x 3. Moving under
    // the other parent with false keeps the local position, so x becomes 0 - 1 + 1 = 0, and moving
    // that parent to -6 takes it to -6.
    const Change changes[] = {
        {"nothing", [] {}, 0.f, false},
        {"its holder moved",
         [&] {
             holder->transform().SetPosition({3, 0, 0});
         },
         3.f, false},
        {"its centre moved",
         [&] {
             box->SetCenter({1, 0, 0});
         },
         4.f, false},
        {"itself moved",
         [&] {
             crate->transform().SetLocalPosition({-1, 5, 0});
         },
         3.f, false},
        {"moved under another parent", [&] { crate->transform().SetParent(&other->transform(), false); }, 0.f, false},
        {"the new parent moved",
         [&] {
             other->transform().SetPosition({-6, 0, 0});
         },
         -6.f, false},
        {"a body joined above it",
         [&] {
             carrier = other->AddComponent<Rigidbody>();
             // Kinematic, so that the parent does not fall and the expected height stays the same
             // for the remaining rows.
             carrier->SetIsKinematic(true);
         },
         -6.f, true},
        {"out from under the body", [&] { crate->transform().SetParent(&holder->transform(), false); }, 3.f, false},
        {"back under it", [&] { crate->transform().SetParent(&other->transform(), false); }, -6.f, true},
        {"the body left", [&] { carrier->SetEnabled(false); }, -6.f, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        Frames(1, 0.02f);
        RaycastHit hit;
        ASSERT_TRUE(physics().Raycast({change.x, 10, 0}, {0, -1, 0}, 10.f, hit));
        EXPECT_EQ(hit.collider, box);
        // No row changes the height: the local y stays 5 and half the box is 0.5, so the top is at
        // 5.5 throughout.
        EXPECT_NEAR(hit.point.y, 5.5f, 1e-4f);
        Rigidbody* expected = change.carried ? carrier : nullptr;
        EXPECT_EQ(hit.rigidbody, expected);
        EXPECT_EQ(box->attachedRigidbody(), expected);
        // The box reaches 0.5 to either side. Rays 0.7 away must miss, which pins down where the
        // box stands and not just that something was hit.
        for (float off : {-0.7f, 0.7f}) EXPECT_FALSE(physics().Raycast({change.x + off, 10, 0}, {0, -1, 0}, 10.f, hit));
    }
}

// A body moves every step, and the colliders riding on it are not checked again for that: every
// change below the body (the collider, an object between, the centre, a scale, the parent) and
// the body's own scale, mirrored too, still reach its compound.
TEST_F(PhysicsTest, CollidersOnAMovingBodyFollowEveryChangeBelowIt) {
    GameObject* cart = Object("Cart", {0, 0, 0});
    cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* frame = Object("Frame", {0, 1, 0}, &cart->transform());
    // Given in world space, so its local position under the frame is (0, 0, 2). The rows below
    // work from these local values.
    GameObject* crate = Object("Crate", {0, 1, 2}, &frame->transform());
    auto* box = crate->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});
    struct Change {
        const char* what;
        std::function<void()> apply;
        Vector3 centre;  // the box's world centre, the cart at the origin
        float half;      // the box's half size
    };
    // Rows add up here too. With the frame at height 2 and scaled by 2, the crate's local z of 3
    // and centre x of 1 become (2, 2, 6), with a half size of 1. Directly under the cart the frame
    // no longer counts, so the centre is (1, 0, 3); the cart's scale of 3 makes it (3, 0, 9), and
    // a mirrored x turns the 3 into -3.
    const Change changes[] = {
        {"only the body moved", [] {}, {0, 1, 2}, 0.5f},
        {"the collider moved under the body",
         [&] {
             crate->transform().SetLocalPosition({0, 0, 3});
         },
         {0, 1, 3},
         0.5f},
        {"its centre moved",
         [&] {
             box->SetCenter({1, 0, 0});
         },
         {1, 1, 3},
         0.5f},
        {"the object between moved",
         [&] {
             frame->transform().SetLocalPosition({0, 2, 0});
         },
         {1, 2, 3},
         0.5f},
        {"the object between grew",
         [&] {
             frame->transform().SetLocalScale({2, 2, 2});
         },
         {2, 2, 6},
         1.f},
        {"moved straight under the body", [&] { crate->transform().SetParent(&cart->transform(), false); }, {1, 0, 3}, 0.5f},
        {"the body grew",
         [&] {
             cart->transform().SetLocalScale({3, 3, 3});
         },
         {3, 0, 9},
         1.5f},
        {"the body mirrored",
         [&] {
             cart->transform().SetLocalScale({-3, 3, 3});
         },
         {-3, 0, 9},
         1.5f},
    };
    float x = 0.f;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        // Three moving steps follow each change, so a change that reached the compound for a
        // single step, or was undone by the body's motion, would fail too.
        for (int step = 0; step < 3; ++step) {
            x += 1.f;
            cart->transform().SetPosition({x, 0, 0});
            Frames(1, 0.02f);
        }
        Bounds b = box->bounds();
        // The expected centres are written with the cart at the origin, so the distance travelled
        // so far is added.
        EXPECT_NEAR(glm::distance(b.center, change.centre + Vector3(x, 0, 0)), 0.f, 1e-4f);
        EXPECT_NEAR(b.extents.x, change.half, 0.05f);
        EXPECT_EQ(box->attachedRigidbody(), cart->GetComponent<Rigidbody>());
    }
}

// While nothing a collider's Bullet side is built from changes, the step does not look at the
// colliders at all; each of these changes still reaches Bullet by the next step.
TEST_F(PhysicsTest, TriggerFlagsEnablingAndScalesAboveABodyReachTheNextStep) {
    GameObject* wall = Box("Wall", {10, 0, 0}, {1, 1, 1});
    auto* wallBox = wall->GetComponent<BoxCollider>();
    GameObject* yard = Object("Yard", {0, 0, 0});
    GameObject* cart = Object("Cart", {0, 0, 0}, &yard->transform());
    cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* crate = Object("Crate", {0, 1, 2}, &cart->transform());
    auto* crateBox = crate->AddComponent<BoxCollider>();
    crateBox->SetSize({1, 1, 1});
    struct Change {
        const char* what;
        std::function<void()> apply;
        Vector3 probe;  // a ray straight down from here
        Collider* hit;  // what it meets (null: nothing)
        float top;      // where
    };
    // Each row leaves its change in place, and the switches are tested in both directions. In the
    // last row the yard's scale of 2 moves the crate from (0, 1, 2) to (0, 2, 4) and doubles it,
    // so its top is at 2 + 1 = 3 and the ray has to start above z 4.
    const Change changes[] = {
        {"nothing", [] {}, {10, 10, 0}, wallBox, 0.5f},
        {"the wall became a trigger", [&] { wallBox->SetIsTrigger(true); }, {10, 10, 0}, nullptr, 0.f},
        {"and solid again", [&] { wallBox->SetIsTrigger(false); }, {10, 10, 0}, wallBox, 0.5f},
        {"the wall was switched off", [&] { wallBox->SetEnabled(false); }, {10, 10, 0}, nullptr, 0.f},
        {"and on again", [&] { wallBox->SetEnabled(true); }, {10, 10, 0}, wallBox, 0.5f},
        {"the crate on the cart", [] {}, {0, 10, 2}, crateBox, 1.5f},
        {"the yard above the cart grew",
         [&] {
             yard->transform().SetLocalScale({2, 2, 2});
         },
         {0, 10, 4},
         crateBox,
         3.f},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        Frames(1, 0.02f);
        RaycastHit hit;
        bool any = physics().Raycast(change.probe, {0, -1, 0}, 20.f, hit);
        // A null expectation means that the ray meets nothing, which is also how a trigger appears
        // to a ray with default settings.
        EXPECT_EQ(any ? hit.collider : nullptr, change.hit);
        if (any) {
            EXPECT_NEAR(hit.point.y, change.top, 1e-4f);
        }
    }
}

TEST_F(PhysicsTest, IgnoredPairsAndLayersPassThrough) {
    enum class Ignore { None, Pair, Layers };
    // New boxes are made in each round, because a pair is ignored by its colliders and the next
    // round must start without that.
    for (Ignore ignore : {Ignore::None, Ignore::Pair, Ignore::Layers}) {
        SCOPED_TRACE(static_cast<int>(ignore));
        GameObject* a = Box("A", {-2, 0, 0}, {1, 1, 1}, 1.f);
        GameObject* b = Box("B", {2, 0, 0}, {1, 1, 1}, 1.f);
        a->SetLayer(8);
        b->SetLayer(9);
        for (auto [o, v] : {std::pair{a, 4.f}, std::pair{b, -4.f}}) {
            o->GetComponent<Rigidbody>()->SetUseGravity(false);
            o->GetComponent<Rigidbody>()->SetVelocity({v, 0, 0});
        }
        if (ignore == Ignore::Pair) physics().IgnoreCollision(*a->GetComponent<Collider>(), *b->GetComponent<Collider>());
        // Called in each round with true or false, so the setting is stated outright and does not
        // depend on the rounds before.
        physics().IgnoreLayerCollision(8, 9, ignore == Ignore::Layers);
        auto* rec = a->AddComponent<Recorder>();
        // One second at 4 m/s would carry the boxes from -2 and 2 to 2 and -2. They end up past
        // each other unless they collide on the way.
        Frames(60);
        bool passed = a->transform().position().x > b->transform().position().x;
        EXPECT_EQ(passed, ignore != Ignore::None);
        EXPECT_EQ(rec->Count("hit"), ignore == Ignore::None ? 1 : 0);
        GameObject::Destroy(a);
        GameObject::Destroy(b);
        Frames(1);
    }
    // The six boxes of the three rounds are gone, each pair destroyed and followed by a frame, so
    // no collider may remain registered.
    EXPECT_EQ(physics().ColliderCount(), 0);
}

TEST_F(PhysicsTest, TeleportedDynamicBodyKeepsItsVelocity) {
    GameObject* ball = Ball("Ball", {0, 0, 0}, 0.5f);
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({3, 0, 0});
    Frames(10, 0.02f);
    ball->transform().SetPosition({0, 10, 0});
    Frames(10, 0.02f);
    // After the teleport to x 0, ten steps at 3 m/s give 0.6. The move neither stops the body nor
    // adds the jump to its speed.
    EXPECT_NEAR(ball->transform().position().x, 0.6f, 1e-4f);
    EXPECT_NEAR(ball->transform().position().y, 10.f, 1e-5f);
    EXPECT_NEAR(body->velocity().x, 3.f, 1e-5f);
}

TEST_F(PhysicsTest, BodyUnderAMovingParentFollowsItAndStillFalls) {
    GameObject* root = Object("Root", {0, 10, 0});
    GameObject* child = Object("Child", {0, 10, 0}, &root->transform());
    child->AddComponent<Rigidbody>();
    child->AddComponent<BoxCollider>();
    for (int i = 0; i < 50; ++i) {
        // The parent moves 0.1 before each of the 50 steps, 5 in total. The body must take over
        // that shift and yet keep what its own fall has done to the height.
        root->transform().SetPosition(root->transform().position() + Vector3(0.1f, 0, 0));
        Frames(1, 0.02f);
    }
    Vector3 world = child->transform().position();
    EXPECT_NEAR(world.x, 5.f, 1e-3f) << "carried by the parent";
    // The formula gives a fall of 4.905 m. Adding up the speed after each of the 50 steps gives
    // 9.81 × 0.02² × 1275, about 5.0, which is why the tolerance is as wide as 0.15.
    EXPECT_NEAR(world.y, 10.f - 0.5f * 9.81f * 1.f, 0.15f) << "falling on its own";
    EXPECT_NEAR(child->transform().localPosition().x, 0.f, 1e-3f);
}

// Bodies are written back parents first, whatever order they joined in: a body under another,
// registered before it, falls on its own and is not dragged along by its parent's fall.
TEST_F(PhysicsTest, BodyUnderAFallingBodyFallsOnItsOwn) {
    GameObject* parent = Object("Parent", {0, 10, 0});
    GameObject* child = Object("Child", {5, 10, 0}, &parent->transform());
    // The child's body is added before the parent's on purpose: handling bodies in the order they
    // joined would write the child first and then move it again with its parent.
    child->AddComponent<Rigidbody>();
    child->AddComponent<BoxCollider>();
    parent->AddComponent<Rigidbody>();
    parent->AddComponent<BoxCollider>();
    Frames(50, 0.02f);
    // The height that is left, about 5.1, not the distance fallen. A child dragged along by its
    // parent would have fallen about twice as far.
    const float fallen = 10.f - 0.5f * 9.81f * 1.f;
    EXPECT_NEAR(parent->transform().position().y, fallen, 0.15f);
    EXPECT_NEAR(child->transform().position().y, fallen, 0.15f);
    EXPECT_NEAR(child->transform().position().x, 5.f, 1e-3f);
}

TEST_F(PhysicsTest, CallbacksMayDestroyWhatTheyTouch) {
    // The ball enters two zones in the same step; the first zone's callback destroys the ball,
    // so the second zone hears nothing about it.
    GameObject* first = Box("First", {0, 0, 0}, {2, 2, 2});
    GameObject* second = Box("Second", {0, 0, 0}, {2, 2, 2});
    for (GameObject* z : {first, second}) z->GetComponent<Collider>()->SetIsTrigger(true);
    auto* firstRec = first->AddComponent<Recorder>();
    auto* secondRec = second->AddComponent<Recorder>();
    // Destroys the object in the middle of a step's callbacks. The test relies on the first zone
    // being told before the second.
    firstRec->onEnter = [](Collider& other) { GameObject::Destroy(&other.gameObject()); };
    Ball("Ball", {0, 0.5f, 0}, 0.3f)->GetComponent<Rigidbody>()->SetUseGravity(false);

    // A ball landing on a crate destroys the crate and falls on to the ground.
    Ground();
    GameObject* crate = Box("Crate", {5, 0.5f, 0}, {1, 1, 1});
    GameObject* faller = Ball("Faller", {5, 3, 0}, 0.25f);
    faller->AddComponent<Recorder>()->onHit = [](const Collision& c) {
        // The same handler also hears the later landing on the ground, so it checks the name;
        // otherwise it would destroy the floor that the last check needs.
        if (c.gameObject().name() == "Crate") GameObject::Destroy(&c.gameObject());
    };
    // Turns false once the crate is destroyed, so it can be tested at the end where the plain
    // pointer could not be used.
    Ref<GameObject> crateRef = crate->SelfRef();
    Frames(120);

    EXPECT_EQ(firstRec->Count("enter"), 1);
    EXPECT_EQ(secondRec->events.size(), 0u);
    EXPECT_EQ(GameObject::Find("Ball"), nullptr);
    EXPECT_FALSE(crateRef);
    EXPECT_NEAR(faller->transform().position().y, 0.25f, 0.03f) << "it landed on the ground below";
}

// A 1200 kg car: a box body above four ray-cast wheels on a triangle-mesh road.
struct Car {
    GameObject* body;
    std::vector<WheelCollider*> wheels;
};

// Positions are given in world space as the car's place plus an offset, which equals the local
// offset because the car is not turned. The box's underside lies 0.4 above the car's origin, and
// the wheels, two levels below the body, still belong to its Rigidbody.
Car MakeCar(PhysicsTest& t, const Vector3& at) {
    Car car;
    car.body = t.Object("Car", at);
    car.body->AddComponent<Rigidbody>()->SetMass(1200.f);
    auto* box = car.body->AddComponent<BoxCollider>();
    box->SetSize({1.8f, 0.6f, 4.f});
    box->SetCenter({0, 0.7f, 0});
    GameObject* holder = t.Object("Wheels", at, &car.body->transform());
    const Vector3 spots[] = {{-0.9f, 0.35f, 1.4f}, {0.9f, 0.35f, 1.4f}, {-0.9f, 0.35f, -1.4f}, {0.9f, 0.35f, -1.4f}};
    for (const Vector3& p : spots) {
        GameObject* w = t.Object("Wheel", at + p, &holder->transform());
        car.wheels.push_back(w->AddComponent<WheelCollider>());
        car.wheels.back()->SetBrakeTorque(1.f);
    }
    return car;
}

GameObject* MakeRoad(PhysicsTest& t, const Vector2& size, int cells) {
    GameObject* road = t.Object("Road", {0, 0, 0});
    // The filter needs its mesh before the collider is added, since the collider takes it from
    // there.
    road->AddComponent<MeshFilter>()->SetMesh(std::make_shared<Mesh>(Mesh::Plane(size, cells)));
    road->AddComponent<MeshCollider>();  // takes the filter's mesh
    return road;
}

TEST_F(PhysicsTest, CarRestsOnItsWheelsOnAMeshRoadAtASteadyHeight) {
    struct Case {
        const char* name;
        bool gravity;
        float downforce;  // added every frame along the body's -up, as the race does
    };
    for (const Case& c : {Case{"gravity", true, 0.f}, Case{"downforce", false, 15000.f}}) {
        SCOPED_TRACE(c.name);
        GameObject* road = MakeRoad(*this, {20, 40}, 10);
        Car car = MakeCar(*this, {0, 0.6f, 0});
        auto* body = car.body->GetComponent<Rigidbody>();
        body->SetUseGravity(c.gravity);
        auto* rec = car.body->AddComponent<Recorder>();
        float low = 1e9f, high = -1e9f;
        for (int frame = 0; frame < 300; ++frame) {
            // Pushes along the body's own down direction in place of gravity. At 60 frames to 50
            // steps some steps collect the push of two frames, so this case is allowed a larger
            // wobble below.
            if (c.downforce > 0.f) body->AddForce(-c.downforce * car.body->transform().up());
            Frames(1);
            // The first 240 frames, 4 s, let the car settle on its springs; height is measured
            // over the last 60.
            if (frame >= 240) {
                low = std::min(low, car.body->transform().position().y);
                high = std::max(high, car.body->transform().position().y);
            }
        }
        // Load per wheel over the spring: 1200 × 9.81 / 4 or about 18000 / 4 (frames without a step
        // hand their force to the next one) over 35000 N/m.
        float load = c.gravity ? 1200.f * 9.81f : 15000.f * 60.f / 50.f;
        // The suspension's full length of 0.3 plus the wheel's radius of 0.35 gives 0.65. Taking
        // off the spring's compression and the 0.35 at which the wheels sit above the car's origin
        // leaves that origin's height. Under gravity the compression is 11772 / 4 / 35000 = 0.084,
        // which gives 0.216; with the downforce it is 0.129, which gives 0.171.
        float expected = 0.65f - load / 4.f / 35000.f - 0.35f;
        EXPECT_LT(high - low, c.gravity ? 0.002f : 0.02f) << "steady";
        EXPECT_NEAR((high + low) * 0.5f, expected, 0.02f);
        EXPECT_EQ(rec->Count("hit"), 0) << "the box never touches the road";
        EXPECT_LT(glm::length(car.body->transform().up() - Math::kUp), 1e-3f) << "level";
        for (WheelCollider* w : car.wheels) {
            EXPECT_TRUE(w->isGrounded());
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            EXPECT_EQ(hit.collider, road->GetComponent<Collider>());
            Vector3 pos;
            Quaternion rot;
            w->GetWorldPose(pos, rot);
            // The wheel's transform marks the top of the suspension and does not move with it. The
            // pose asked for lies below it by the present length of the spring, so x and z agree
            // and y does not.
            Vector3 wheelSpot = w->transform().position();
            EXPECT_NEAR(pos.y, 0.35f, 0.01f) << "the wheel centre a radius above the road";
            EXPECT_NEAR(pos.x, wheelSpot.x, 1e-4f);
            EXPECT_NEAR(pos.z, wheelSpot.z, 1e-4f);
            EXPECT_LT(pos.y, wheelSpot.y) << "under the wheel's top";
            EXPECT_LT(Math::Angle(rot, car.body->transform().rotation()), 0.01f);
        }
        // Road and car are removed and a frame is run, so the next case does not meet a second
        // road or car.
        GameObject::Destroy(road);
        GameObject::Destroy(car.body);
        Frames(1);
    }
}

TEST_F(PhysicsTest, WheelInTheAirIsFullyExtended) {
    Car car = MakeCar(*this, {0, 20, 0});
    Frames(2);
    Vector3 pos;
    Quaternion rot;
    car.wheels[0]->GetWorldPose(pos, rot);
    EXPECT_FALSE(car.wheels[0]->isGrounded());
    // With nothing below, the wheel hangs the full 0.3 under its transform. The transform is read
    // now, not taken from the start height, because the car has begun to fall.
    EXPECT_NEAR(glm::length(pos - (car.wheels[0]->transform().position() - Vector3(0, 0.3f, 0))), 0.f, 1e-4f);
}

// A pile of boxes and balls dropped on a mesh for 3 s; every pose at the end.
std::vector<float> DropPile() {
    // Has its own folder and engine instead of the fixture's, so two calls share no physics world
    // and the second starts from the same state as the first.
    TempDir dir;
    Engine engine{InFolder(dir)};
    GameObject* road = GameObject::Create("Road").get();
    road->AddComponent<MeshCollider>()->SetMesh(std::make_shared<Mesh>(Mesh::Plane({30, 30}, 6)));
    std::vector<GameObject*> things;
    for (int i = 0; i < 6; ++i) {
        GameObject* o = GameObject::Create("T" + std::to_string(i)).get();
        // Each thing starts higher and a little to the side of the one below, turned by a
        // different angle, so the pile tumbles and has many contacts. Any dependence on order
        // would then show in the final poses.
        o->transform().SetPosition({0.3f * i, 1.f + 0.9f * i, 0.1f * i});
        o->transform().SetEulerAngles({10.f * i, 20.f * i, 0});
        o->AddComponent<Rigidbody>()->SetMass(1.f + i);
        if (i % 2)
            o->AddComponent<SphereCollider>()->SetRadius(0.4f);
        else
            o->AddComponent<BoxCollider>()->SetSize({0.8f, 0.6f, 0.7f});
        things.push_back(o);
    }
    for (int f = 0; f < 180; ++f) engine.Frame(1.f / 60.f);
    std::vector<float> numbers;
    for (GameObject* o : things) {
        Vector3 p = o->transform().position();
        Quaternion q = o->transform().rotation();
        // Seven numbers for each of the six things, so index 1 is the height of the first one.
        numbers.insert(numbers.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return numbers;
}

TEST(PhysicsDeterminism, SameSceneTwiceGivesTheSameNumbers) {
    std::vector<float> first = DropPile(), second = DropPile();
    // Compared exactly, without a tolerance: the same scene must give the same floats, not merely
    // close ones.
    EXPECT_EQ(first, second);
    EXPECT_GT(first[1], 0.2f) << "the pile stands on the mesh";
}

TEST_F(PhysicsTest, TimeScaleZeroStopsStepping) {
    GameObject* ball = Ball("Ball", {0, 5, 0}, 0.5f);
    Frames(10);
    long long steps = physics().StepCount();
    Vector3 at = ball->transform().position();
    engine.Time().SetTimeScale(0.f);
    Frames(30);
    EXPECT_EQ(physics().StepCount(), steps);
    EXPECT_EQ(ball->transform().position(), at);
    engine.Time().SetTimeScale(2.f);
    Frames(30);
    // Scale 2 makes each frame of 1/60 s count as 1/30 s, so thirty frames are one second, or
    // fifty steps. Steps are not caught up for the frames spent at scale 0.
    EXPECT_EQ(physics().StepCount(), steps + 50) << "30 frames of 1/30 s of game time";
}

TEST_F(PhysicsTest, RaycastHonoursLayersTriggersAndReportsTheHit) {
    Ground();
    GameObject* roof = Box("Roof", {0, 5, 0}, {4, 0.2f, 4});
    roof->SetLayer(3);
    GameObject* mist = Box("Mist", {0, 8, 0}, {4, 2, 4});
    mist->GetComponent<Collider>()->SetIsTrigger(true);
    struct Case {
        int mask;
        bool triggers;
        const char* expected;
        float distance;
    };
    // The ray starts at y 20. The roof's top is at 5.1, the mist's at 9 and the ground's at 0. The
    // mist is a trigger and is met only when triggers are asked for; masking out layer 3 lets the
    // ray through the roof; and nothing is on layer 5.
    const Case cases[] = {{kAllLayers, false, "Roof", 20.f - 5.1f},
                          {kAllLayers, true, "Mist", 20.f - 9.f},
                          {~(1 << 3), false, "Ground", 20.f},
                          {1 << 5, false, nullptr, 0.f}};
    for (const Case& c : cases) {
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come back in world units and
        // not in multiples of the direction.
        bool found = physics().Raycast({0, 20, 0}, {0, -2, 0}, 100.f, hit, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << c.mask;
        if (!found) continue;
        EXPECT_EQ(hit.collider->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
        EXPECT_NEAR(hit.point.y, 20.f - c.distance, 1e-3f);
    }
    RaycastHit hit;
    EXPECT_FALSE(physics().Raycast({0, 20, 0}, {0, -1, 0}, 10.f, hit)) << "out of reach";
    EXPECT_FALSE(physics().Raycast({0, 20, 0}, {0, 0, 0}, 100.f, hit)) << "no direction";

    std::vector<Collider*> near;
    // The sphere reaches from 4.9 to 6.1. It overlaps the roof, whose top is at 5.1, and stays
    // clear of the mist, which begins at 7.
    EXPECT_EQ(physics().OverlapSphere({0, 5.5f, 0}, 0.6f, near), 1);
    EXPECT_EQ(near.at(0)->name(), "Roof");
}

TEST_F(PhysicsTest, RaycastOnAMeshNamesTheTriangle) {
    // Two cells along each side give four squares of two triangles, so valid indices run from 0 to
    // 7.
    MakeRoad(*this, {10, 10}, 2);  // 8 triangles
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({2.5f, 5, 2.5f}, {0, -1, 0}, 10.f, hit));
    EXPECT_NEAR(hit.distance, 5.f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_LT(hit.triangleIndex, 8);
}

TEST_F(PhysicsTest, TemplatesBuildBodiesAndRejectBadProperties) {
    RegisterBuiltinComponents();
    // The parser is told not to throw, so broken JSON would come back as a discarded value and
    // show up in the Instantiate check.
    Json car = Json::parse(R"({"name": "Car", "position": [0, 3, 0], "components": [
        {"type": "Rigidbody", "mass": 1200, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [2, 1, 4], "center": [0, 0.5, 0]}],
      "children": [{"name": "W", "position": [1, 0, 1], "components": [{"type": "WheelCollider", "radius": 0.4, "spring": 30000}]},
                   {"name": "Look", "components": [{"type": "MeshFilter", "primitive": "box", "size": [2, 1, 4]},
                                                   {"type": "MeshRenderer", "color": [1, 0, 0]}]}]})",
                           nullptr, false);
    std::string error;
    auto root = Prefab::Instantiate(car, nullptr, "Car", error);
    ASSERT_TRUE(root) << error;
    auto* body = root->GetComponent<Rigidbody>();
    EXPECT_EQ(body->mass(), 1200.f);
    EXPECT_EQ(body->angularDrag(), 0.5f);
    EXPECT_EQ(root->transform().Find("W")->gameObject().GetComponent<WheelCollider>()->radius(), 0.4f);
    EXPECT_EQ(root->transform().Find("W")->gameObject().GetComponent<WheelCollider>()->attachedRigidbody(), body);
    const Mesh& look = *root->transform().Find("Look")->gameObject().GetComponent<MeshFilter>()->mesh();
    // The box has four vertices for each of its six faces, 24 in all, instead of eight shared
    // corners, and two triangles per face.
    EXPECT_EQ(look.vertices.size(), 24u);
    EXPECT_EQ(look.triangleCount(), 12);
    // The template gives three numbers, and the alpha is filled in as 1.
    EXPECT_EQ(root->transform().Find("Look")->gameObject().GetComponent<MeshRenderer>()->color(), Vector4(1, 0, 0, 1));
    EXPECT_EQ(physics().RigidbodyCount(), 1);
    // The box and the wheel count as colliders; the mesh on "Look" is there to be drawn and adds
    // none.
    EXPECT_EQ(physics().ColliderCount(), 2);

    struct Bad {
        const char* component;
        const char* fragment;
    };
    // Each row breaks a property, and the error must name it in quotes. Among the mesh rows, index
    // 3 lies past the last of three vertices, eight numbers do not divide into triples, two
    // indices make no triangle, and one uv does not cover three vertices.
    const Bad bads[] = {
        {R"({"type": "Rigidbody", "mass": 0})", "'mass'"},
        {R"({"type": "Rigidbody", "drag": -1})", "'drag'"},
        {R"({"type": "BoxCollider", "size": [1, -1, 1]})", "'size'"},
        {R"({"type": "SphereCollider", "radius": "big"})", "'radius'"},
        {R"({"type": "WheelCollider", "radius": 0})", "'radius'"},
        {R"({"type": "MeshFilter", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 3]})", "'triangles'"},
        {R"({"type": "MeshFilter", "vertices": [0,0,0, 1,0,0, 0,0], "triangles": [0, 1, 2]})", "'vertices'"},
        {R"({"type": "MeshFilter", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1]})", "'triangles'"},
        {R"({"type": "MeshFilter", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 2], "uv": [[0,0]]})", "'uv'"},
        {R"({"type": "MeshFilter", "primitive": "torus"})", "'primitive'"},
        {R"({"type": "MeshCollider", "triangles": [0, 0, 0]})", "'triangles'"},
        {R"({"type": "MeshRenderer", "color": [1, 2, 0]})", "'color'"},
    };
    for (const Bad& bad : bads) {
        Json node = {{"name", "Thing"}, {"components", Json::array({Json::parse(bad.component, nullptr, false)})}};
        std::string e;
        EXPECT_FALSE(Prefab::Instantiate(node, nullptr, "Thing", e)) << bad.component;
        EXPECT_NE(e.find(bad.fragment), std::string::npos) << e;
    }
    // The one body left is that of the car built above, so a rejected template has not registered
    // a body before failing.
    EXPECT_EQ(physics().RigidbodyCount(), 1) << "failed templates leave nothing behind";
}

TEST_F(PhysicsTest, MeshFromAFlatListCollides) {
    GameObject* floor = Object("Floor", {0, 0, 0});
    // Vertices may be given as a flat list and are then read in threes: twelve numbers make the
    // four corners of a 10 × 10 floor at y 0, which two triangles cover.
    Json props = Json::parse(R"({"vertices": [-5,0,-5, -5,0,5, 5,0,5, 5,0,-5], "triangles": [0,1,2, 0,2,3]})", nullptr, false);
    auto* filter = floor->AddComponent<MeshFilter>();
    PrefabContext context(floor->transform(), "test");
    std::string error;
    ASSERT_TRUE(filter->Deserialize(props, context, error)) << error;
    floor->AddComponent<MeshCollider>();
    GameObject* ball = Ball("Ball", {1, 2, 1}, 0.5f);
    Frames(120);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);

    LogCapture cap;
    auto broken = std::make_shared<Mesh>();
    broken->vertices = {{0, 0, 0}};
    // Index 5 does not exist in a mesh with one vertex, so SetMesh refuses it, logs the object's
    // name and returns false. The floor of two triangles remains in place.
    broken->triangles = {0, 0, 5};
    EXPECT_FALSE(filter->SetMesh(broken));
    EXPECT_TRUE(cap.Contains({"Floor", "triangles"}));
    EXPECT_EQ(filter->mesh()->triangleCount(), 2) << "the old mesh stays";
}

// No frame runs anywhere in this test, so each ray must pick up the scale set just before it. At
// scale 10 the slab reaches 5 from its centre and is hit at 4, with its top at 1; at (1, 4, 1) it
// reaches 0.5, so the ray at 4 misses and the top at the centre is 2.
TEST_F(PhysicsTest, ScaledObjectsScaleTheirShapes) {
    GameObject* slab = Box("Slab", {0, 0, 0}, {1, 1, 1});
    slab->transform().SetLocalScale({10, 2, 10});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({4, 10, 4}, {0, -1, 0}, 20.f, hit));
    EXPECT_NEAR(hit.point.y, 1.f, 1e-4f);
    slab->transform().SetLocalScale({1, 4, 1});
    EXPECT_FALSE(physics().Raycast({4, 10, 4}, {0, -1, 0}, 20.f, hit)) << "a scale change rebuilds the shape";
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20.f, hit));
    EXPECT_NEAR(hit.point.y, 2.f, 1e-4f);
}

}  // namespace
}  // namespace Platform
