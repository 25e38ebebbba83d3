// The entity manager: asynchronous show, its events, failures, hiding and attaching.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Framework/EntityManager.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Scene.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

using Journal = std::vector<std::string>;
// Written by the logic and the lamp component, and cleared when an EntityWorld is built, so a test
// starts from an empty list without doing it itself.
Journal g_Journal;

/// The journal without the lines that contain `fragment`.
Journal Without(const Journal& journal, const std::string& fragment) {
    // Called with "Disable" it removes both "lamp.OnDisable" and "<id>.OnDisable", so a test of
    // the hide order does not depend on when the components are switched off.
    Journal out;
    for (auto& line : journal) {
        if (line.find(fragment) == std::string::npos) out.push_back(line);
    }
    return out;
}

// Tests compare the shared pointer itself, so they check that the very object given to the show
// comes back, not one with an equal speed.
struct Payload : Object {
    explicit Payload(int speed) : speed(speed) {}
    int speed;
};

/// An entity logic that writes its callbacks as "<id>.<call>".
class TestCar : public EntityLogic {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnInit(const UserData& userData) override {
        Note("OnInit");
        initData = userData;
    }
    void OnShow(const UserData& userData) override { Note("OnShow"); }
    void OnHide(bool isShutdown, const UserData& userData) override { Note(isShutdown ? "OnHide(shutdown)" : "OnHide"); }
    void OnAttached(EntityLogic* child, Transform* parentTransform, const UserData& userData) override {
        Note("OnAttached(" + std::to_string(child->Id()) + "," + parentTransform->gameObject().name() + ")");
    }
    void OnDetached(EntityLogic* child, const UserData& userData) override {
        Note("OnDetached(" + std::to_string(child->Id()) + ")");
    }
    void OnUpdate(float, float) override { Note("OnUpdate"); }

    UserData initData;

private:
    // The id is read at each call, so a line such as "1.Awake" also proves that the logic had its
    // id before it woke.
    void Note(const std::string& call) { g_Journal.push_back(std::to_string(Id()) + "." + call); }
};

/// A plain template component that writes its enable and disable calls.
class TestLamp : public Component {
public:
    void OnEnable() override { g_Journal.push_back("lamp.OnEnable"); }
    void OnDisable() override { g_Journal.push_back("lamp.OnDisable"); }
};

// The engine belongs to the base and is built first, so the constructor body can already use it
// and the `events` reference can bind to it. The handlers turn delivered events into plain
// records, which tests read after stepping.
struct EntityWorld : EngineWorld {
    EntityWorld() {
        g_Journal.clear();
        ComponentRegistry::Register<TestLamp>("TestLamp");
        ComponentRegistry::Register<TestCar>("TestCar");
        // The template makes two objects, the car and its roof, which is why object counts in the
        // tests move by 2 per car. It holds a lamp but no TestCar, so the manager has to add the
        // logic itself.
        WriteAsset("Assets/Entities/Car.prefab", R"({ "name": "Car", "position": [0, 0, 5],
            "components": [ { "type": "TestLamp" } ], "children": [ { "name": "Roof", "position": [0, 2, 0] } ] })");
        Entities().AddEntityGroup("Cars");
        events.Subscribe(ShowEntitySuccessEventArgs::EventId(), [this](Object*, const GameEventArgs& e) {
            auto& s = static_cast<const ShowEntitySuccessEventArgs&>(e);
            // The entity may have been hidden between the show and the delivery of its event. The
            // handle is then empty and the record gets id 0, while the type and the user data
            // still come from the event.
            successes.push_back({s.Entity ? s.Entity->Id() : 0, s.EntityLogicType, s.UserData, ""});
        });
        events.Subscribe(ShowEntityFailureEventArgs::EventId(), [this](Object*, const GameEventArgs& e) {
            auto& f = static_cast<const ShowEntityFailureEventArgs&>(e);
            // Message, asset and group are joined with " | " so that one search can tell them
            // apart: "| Boats" matches the group field and not the quoted name inside the message.
            std::string text = f.ErrorMessage + " | " + f.EntityAssetName + " | " + f.EntityGroupName;
            failures.push_back({f.EntityId, f.EntityLogicType, f.UserData, text});
        });
        events.Subscribe(HideEntityCompleteEventArgs::EventId(), [this](Object*, const GameEventArgs& e) {
            hidden.push_back(static_cast<const HideEntityCompleteEventArgs&>(e).EntityId);
        });
    }
    ~EntityWorld() { g_Journal.clear(); }

    EntityManager& Entities() { return engine.Entity(); }
    void Show(int id, const std::string& asset = "Assets/Entities/Car.prefab", const std::string& group = "Cars",
              UserData data = {}) {
        Entities().ShowEntity(id, LogicTypeOf<TestCar>(), asset, group, 0, std::move(data));
    }
    // Gives null when the entity's logic is of another type, so tests assert on the result before
    // they use it.
    TestCar* Car(int id) { return dynamic_cast<TestCar*>(Entities().GetEntity(id)); }

    struct Event {
        int id;
        const EntityLogicType* type;
        UserData data;
        std::string text;
    };
    EventPool& events = engine.Event();
    std::vector<Event> successes, failures;
    std::vector<int> hidden;
    TraceRecorder trace;
};

}  // namespace

// Follows one show through its three states: loading with no entity yet, entity present after the
// first frame, and success reported in the second.
TEST(EntityManager, ShowLoadsInALaterFrameThenInitsShowsAndReportsSuccess) {
    EntityWorld w;
    auto payload = std::make_shared<Payload>(7);
    w.Show(1, "Assets/Entities/Car.prefab", "Cars", payload);
    EXPECT_TRUE(w.Entities().IsLoadingEntity(1));
    EXPECT_FALSE(w.Entities().HasEntity(1));
    EXPECT_EQ(w.Entities().GetAllLoadingEntityIds(), std::vector<int>{1});

    w.Step();  // the template loads at the end of this frame; the event is delivered in the next
    ASSERT_TRUE(w.Entities().HasEntity(1));
    EXPECT_FALSE(w.Entities().IsLoadingEntity(1));
    // The lamp comes first because it is part of the template, and the logic is added to the
    // finished object afterwards. OnInit and OnShow follow once the logic is awake and enabled.
    EXPECT_EQ(g_Journal, (Journal{"lamp.OnEnable", "1.Awake", "1.OnEnable", "1.OnInit", "1.OnShow"}));
    EXPECT_TRUE(w.successes.empty());
    w.Step();
    ASSERT_EQ(w.successes.size(), 1u);
    EXPECT_EQ(w.successes[0].id, 1);
    EXPECT_EQ(w.successes[0].type, LogicTypeOf<TestCar>());
    EXPECT_EQ(w.successes[0].data, payload);

    TestCar* car = w.Car(1);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->initData, payload);
    EXPECT_TRUE(car->Available());
    EXPECT_EQ(car->EntityAssetName(), "Assets/Entities/Car.prefab");
    EXPECT_EQ(car->EntityGroupName(), "Cars");
    // A shown entity sits below its group's root and keeps the template's position as its local
    // one.
    EXPECT_EQ(car->CachedTransform().parent(), w.Entities().GetEntityGroupRoot("Cars"));
    EXPECT_EQ(car->CachedTransform().localPosition(), Vector3(0, 0, 5));
    EXPECT_EQ(w.Entities().GetAllLoadedEntities(), std::vector<EntityLogic*>{car});

    auto shows = w.trace.Named("entity.show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["id"], 1);
    EXPECT_EQ(shows[0]["logic"], "TestCar");
    EXPECT_EQ(shows[0]["asset"], "Assets/Entities/Car.prefab");
    EXPECT_EQ(shows[0]["group"], "Cars");
}

// Here the template already carries a TestCar. The manager must take that one, since adding a
// second would leave two logics on the object and double the callbacks.
TEST(EntityManager, LogicAlreadyInTheTemplateIsTheOneUsed) {
    EntityWorld w;
    w.WriteAsset("Assets/Entities/Truck.prefab", R"({ "name": "Truck", "components": [ { "type": "TestCar" } ] })");
    w.Show(4, "Assets/Entities/Truck.prefab");
    w.Step();
    ASSERT_NE(w.Car(4), nullptr);
    std::vector<TestCar*> logics;
    w.Car(4)->gameObject().GetComponents(logics);
    EXPECT_EQ(logics.size(), 1u);
    EXPECT_EQ(g_Journal, (Journal{"4.Awake", "4.OnEnable", "4.OnInit", "4.OnShow"}));  // it knows its id when it wakes
}

TEST(EntityManager, FailedShowsReportTheIdAssetGroupReasonAndData) {
    // Each row is one show that has to fail, with the pieces of text its failure must contain. The
    // rows cover refusals by group or id as well as problems that come from the template itself.
    struct Case {
        const char* what;
        int id;
        const char* asset;
        const char* group;
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"unknown group", 10, "Assets/Entities/Car.prefab", "Boats", {"entity group 'Boats' does not exist", "| Boats"}},
        {"missing template", 11, "Assets/Entities/Gone.prefab", "Cars", {"Gone.prefab", "| Cars"}},
        {"bad template", 12, "Assets/Entities/Bad.prefab", "Cars", {"object 'Body'", "unknown component 'Nope'"}},
        {"not a template", 13, "Assets/Entities/Note.txt", "Cars", {"not a template"}},
        {"id in use", 1, "Assets/Entities/Car.prefab", "Cars", {"entity id 1 is already in use"}},
        {"id loading", 2, "Assets/Entities/Car.prefab", "Cars", {"entity id 2 is already in use"}},
    };
    EntityWorld w;
    w.WriteAsset("Assets/Entities/Bad.prefab",
                 R"({ "name": "Bad", "children": [ { "name": "Body", "components": [ { "type": "Nope" } ] } ] })");
    w.WriteAsset("Assets/Entities/Note.txt", "hello");
    // Id 1 is fully shown before the failing shows begin, so together with id 2 both ways of being
    // in use are covered: a live entity and a pending load.
    w.Show(1);
    w.Step();
    w.Show(2);  // still loading when the second show of id 2 comes
    // Counted while id 2 is still loading, so its two objects are not included yet and account for
    // the whole difference checked at the end.
    size_t objects = w.engine.Scene().ObjectCount();
    LogCapture capture;
    // The first shows of ids 1 and 2 carry no data, so finding this payload in a failure ties it
    // to the second, refused show of the same id.
    auto payload = std::make_shared<Payload>(3);
    for (const Case& c : cases) w.Show(c.id, c.asset, c.group, payload);
    // Two frames are needed: template problems come to light when the load ends in the first, and
    // the events queued then are delivered in the second.
    w.Step(2);

    ASSERT_EQ(w.failures.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Looked up by id, so the check does not depend on the order in which refusals and failed
        // loads are reported.
        auto it = std::find_if(w.failures.begin(), w.failures.end(), [&](auto& f) { return f.id == cases[i].id; });
        ASSERT_NE(it, w.failures.end());
        EXPECT_EQ(it->type, LogicTypeOf<TestCar>());
        EXPECT_EQ(it->data, payload);
        EXPECT_NE(it->text.find(cases[i].asset), std::string::npos) << it->text;
        for (auto& fragment : cases[i].fragments) EXPECT_NE(it->text.find(fragment), std::string::npos) << it->text;
        EXPECT_TRUE(capture.Contains({"cannot show entity " + std::to_string(cases[i].id), cases[i].asset}));
    }
    EXPECT_EQ(w.trace.Named("entity.fail").size(), std::size(cases));
    EXPECT_EQ(w.successes.size(), 2u);  // the first shows of ids 1 and 2 are untouched
    EXPECT_TRUE(w.Entities().HasEntity(1));
    EXPECT_TRUE(w.Entities().HasEntity(2));
    EXPECT_EQ(w.engine.Scene().ObjectCount(), objects + 2);  // id 2's car (with its roof), nothing from the failures
}

// Hiding a pending entity cancels the show quietly: no callback, no success, no failure and no
// object, even after the frames in which the load would have ended.
TEST(EntityManager, HidingWhileLoadingNeverShows) {
    EntityWorld w;
    w.Show(5);
    w.Entities().HideEntity(5);
    EXPECT_FALSE(w.Entities().IsLoadingEntity(5));
    size_t objects = w.engine.Scene().ObjectCount();
    w.Step(3);
    EXPECT_TRUE(g_Journal.empty());
    EXPECT_TRUE(w.successes.empty());
    EXPECT_TRUE(w.failures.empty());
    EXPECT_EQ(w.engine.Scene().ObjectCount(), objects);

    w.Show(5);  // the id is free again
    // The same id is requested, cancelled and requested again before a frame runs. Just one
    // success may follow, so the cancelled request must not be mistaken for the new one when its
    // load ends.
    w.Entities().HideEntity(5);
    w.Show(5);
    w.Step(2);
    EXPECT_TRUE(w.Entities().HasEntity(5));
    EXPECT_EQ(w.successes.size(), 1u);
}

TEST(EntityManager, HideCallsOnHideReportsAndRemovesTheObject) {
    EntityWorld w;
    w.Show(1);
    w.Step();
    size_t objects = w.engine.Scene().ObjectCount();
    Ref<EntityLogic> ref = w.Car(1)->SelfRef<EntityLogic>();
    g_Journal.clear();
    // The id is released at once, but the object leaves the scene during the next frame. That is
    // why the handle and the object count are checked after the step.
    w.Entities().HideEntity(1);
    EXPECT_FALSE(w.Entities().HasEntity(1));
    w.Step();
    // No "1.OnUpdate" appears although a frame has run, because a hidden entity is no longer
    // updated.
    EXPECT_EQ(g_Journal, (Journal{"1.OnHide", "lamp.OnDisable", "1.OnDisable"}));
    EXPECT_EQ(w.hidden, std::vector<int>{1});
    EXPECT_FALSE(ref);
    ASSERT_EQ(w.successes.size(), 1u);  // the show's event comes after the hide, with an empty handle
    EXPECT_EQ(w.successes[0].id, 0);
    EXPECT_EQ(w.engine.Scene().ObjectCount(), objects - 2);
    ASSERT_EQ(w.trace.Named("entity.hide").size(), 1u);
    EXPECT_EQ(w.trace.Named("entity.hide")[0]["id"], 1);

    LogCapture capture;
    // Hiding an id that is no longer shown is reported in the log and has no other effect checked
    // here.
    w.Entities().HideEntity(1);
    EXPECT_TRUE(capture.Contains({"cannot hide entity 1"}));
}

TEST(EntityManager, AttachedEntitiesFollowTheOwnerAndAreHiddenWithIt) {
    EntityWorld w;
    w.Show(1);
    w.Show(2);
    w.Show(3);
    w.Step();
    TestCar* owner = w.Car(1);
    TestCar* rider = w.Car(2);
    ASSERT_TRUE(owner && rider);
    // Moves the rider away from the template position so that keeping the world pose can be told
    // from snapping to the roof. Its local position has to be recomputed for the new parent to
    // leave it at (3, 0, 0).
    rider->CachedTransform().SetPosition({3, 0, 0});
    g_Journal.clear();

    w.Entities().AttachEntity(2, 1, "Roof");
    Transform* roof = owner->CachedTransform().Find("Roof");
    EXPECT_EQ(rider->CachedTransform().parent(), roof);
    EXPECT_LT(Math::Distance(rider->CachedTransform().position(), Vector3(3, 0, 0)), 1e-4f);  // the world pose stays
    EXPECT_EQ(g_Journal, (Journal{"1.OnAttached(2,Roof)"}));
    EXPECT_EQ(w.Entities().GetParentEntity(2), owner);
    EXPECT_EQ(w.Entities().GetChildEntities(1), std::vector<EntityLogic*>{rider});
    auto attach = w.trace.Named("entity.attach");
    ASSERT_EQ(attach.size(), 1u);
    EXPECT_EQ(attach[0]["id"], 2);
    EXPECT_EQ(attach[0]["owner"], 1);

    LogCapture capture;
    // Each of these four calls must log one error and change nothing: an owner attached to itself,
    // a cycle, a part name that is not found, and an owner id that is not shown.
    w.Entities().AttachEntity(1, 1);
    w.Entities().AttachEntity(1, 2);  // would put the owner below its own rider
    w.Entities().AttachEntity(3, 1, "NoSuchPart");
    w.Entities().AttachEntity(3, 99);
    EXPECT_EQ(capture.Count(LogLevel::Error), 4u);
    EXPECT_EQ(w.Entities().GetParentEntity(3), nullptr);

    w.Entities().AttachEntity(3, 1);
    g_Journal.clear();
    // Detaching tells the former owner and puts the entity back below its group's root, not at the
    // top of the scene.
    w.Entities().DetachEntity(3);
    EXPECT_EQ(g_Journal, (Journal{"1.OnDetached(3)"}));
    EXPECT_EQ(w.Car(3)->CachedTransform().parent(), w.Entities().GetEntityGroupRoot("Cars"));
    EXPECT_EQ(w.Entities().GetChildEntities(1), std::vector<EntityLogic*>{rider});

    g_Journal.clear();
    // The rider is still attached and goes down with its owner, while entity 3 was detached above
    // and stays.
    w.Entities().HideEntity(1);
    EXPECT_FALSE(w.Entities().HasEntity(2));
    EXPECT_TRUE(w.Entities().HasEntity(3));
    // Riders are detached and hidden before the owner's own OnHide, so the owner is still shown
    // when it hears OnDetached. The completion events keep that order, giving 2 and then 1.
    EXPECT_EQ(Without(g_Journal, "Disable"), (Journal{"1.OnDetached(2)", "2.OnHide", "1.OnHide"}));
    w.Step();
    EXPECT_EQ(w.hidden, (std::vector<int>{2, 1}));
}

TEST(EntityManager, UpdatesRunInShowOrderAndShutdownHidesEverything) {
    EntityWorld w;
    // The larger id is shown first and in a frame of its own, so show order and id order differ.
    // Sorting by id would give 3 before 8 and fail.
    w.Show(8);
    w.Step();
    w.Show(3);
    w.Step();
    g_Journal.clear();
    w.Step();
    EXPECT_EQ(g_Journal, (Journal{"8.OnUpdate", "3.OnUpdate"}));

    g_Journal.clear();
    // Shutdown hides the entities within the call, with no frame needed, and passes the flag that
    // makes OnHide write "(shutdown)".
    w.Entities().Shutdown();
    EXPECT_EQ(Without(g_Journal, "Disable"), (Journal{"8.OnHide(shutdown)", "3.OnHide(shutdown)"}));
    EXPECT_TRUE(w.Entities().GetAllLoadedEntities().empty());
}
