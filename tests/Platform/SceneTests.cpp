// Scene objects, transforms and the component life cycle, driven through real frames.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Scene/Camera.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MeshFilter.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/TextMesh.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

using Journal = std::vector<std::string>;

/// Writes each life-cycle call as "<label>.<call>"; hooks let a test act from inside a call.
class Probe : public Component {
public:
    // The journal is held by reference and written to up to the last OnDestroy, so it must outlive
    // the probe. A journal that dies earlier would be written to after its end.
    Probe(Journal& journal, std::string label) : m_Journal(journal), m_Label(std::move(label)) {}

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", nullptr); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void OnDisable() override { Note("OnDisable", nullptr); }
    void OnDestroy() override { Note("OnDestroy", nullptr); }
    bool WantsUpdate() const override { return true; }

    // Empty hooks are skipped. A hook for Awake has to be set before the probe is attached to an
    // active object, because Awake runs inside AddComponent.
    std::function<void(Probe&)> onAwake, onStart, onUpdate;

private:
    // The entry is written before the hook runs, so calls that the hook sets off appear after it:
    // a component "b" added from a's Update gives "a.Update", "b.Awake", "b.OnEnable". A nullptr
    // argument becomes an empty function and runs nothing.
    void Note(const char* call, const std::function<void(Probe&)>& hook) {
        m_Journal.push_back(m_Label + "." + call);
        if (hook) hook(*this);
    }
    Journal& m_Journal;
    std::string m_Label;
};

/// Takes what the journal holds so far and empties it.
Journal Take(Journal& journal) {
    // Swapping leaves the same vector object in place, now empty, so the probes' references to it
    // stay valid and the next check sees new calls only.
    Journal out;
    out.swap(journal);
    return out;
}

// Compares component by component with an absolute tolerance, since poses composed from float
// rotations rarely come out exact.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

/// Holds the journal; a base listed before the engine, so it outlives the engine's shutdown calls.
struct JournalHolder {
    Journal journal;
};

struct SceneWorld : JournalHolder, EngineWorld {
    /// A new top-level object; the scene keeps it (the test holds only a raw pointer).
    GameObject* Make(const std::string& name, Transform* parent = nullptr) { return GameObject::Create(name, parent).get(); }
    // The arguments after the type go on to the Probe constructor. The returned pointer owns
    // nothing and is good only while the object keeps the component.
    Probe* AddProbe(GameObject* object, const std::string& label) { return object->AddComponent<Probe>(journal, label); }
    // The count includes the engine's own objects, so the tests compare it with an earlier count
    // and not with a fixed number.
    size_t Objects() { return engine.Scene().ObjectCount(); }
};

}  // namespace

// Follows one probe through its whole life. Awake and OnEnable come inside AddComponent, Start and
// Update inside a frame, and each exact list also proves that no other call happened in between.
TEST(Scene, ComponentLifeCycleRunsInOrderAcrossFrames) {
    SceneWorld w;
    GameObject* car = w.Make("Car");
    w.AddProbe(car, "p");
    EXPECT_EQ(Take(w.journal), (Journal{"p.Awake", "p.OnEnable"}));  // at once, Start waits for the frame

    w.Step();
    EXPECT_EQ(Take(w.journal), (Journal{"p.Start", "p.Update"}));
    w.Step();
    EXPECT_EQ(Take(w.journal), (Journal{"p.Update"}));

    // The journal is read only after both frames. The single Update in the list belongs to the
    // second one, so the frame spent inactive ran nothing.
    car->SetActive(false);
    w.Step();
    car->SetActive(true);
    w.Step();
    EXPECT_EQ(Take(w.journal), (Journal{"p.OnDisable", "p.OnEnable", "p.Update"}));  // Start never again

    GameObject::Destroy(car);
    EXPECT_TRUE(Take(w.journal).empty());  // the object is usable until the end of the phase
    // There is no "p.Update" in this frame: a request made between frames is carried out before
    // the update phase, with OnDisable ahead of OnDestroy.
    w.Step();
    EXPECT_EQ(Take(w.journal), (Journal{"p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("Car"), nullptr);
}

// A component under an inactive parent gets no call at all, although its own object's flag is on,
// because what counts is the state of the whole chain of parents.
TEST(Scene, InactiveParentHoldsBackAwakeUntilItIsActivated) {
    SceneWorld w;
    GameObject* parent = w.Make("Parent");
    parent->SetActive(false);
    GameObject* child = w.Make("Child", &parent->transform());
    w.AddProbe(child, "c");
    w.Step(2);
    EXPECT_TRUE(w.journal.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    // Activating the parent reaches down to the child within this call, so Awake and OnEnable are
    // there before the next frame; Start still waits for it.
    parent->SetActive(true);
    EXPECT_EQ(Take(w.journal), (Journal{"c.Awake", "c.OnEnable"}));
    w.Step();
    EXPECT_EQ(Take(w.journal), (Journal{"c.Start", "c.Update"}));

    parent->SetActive(false);  // the child's own flag stays on, its components are disabled
    EXPECT_EQ(Take(w.journal), (Journal{"c.OnDisable"}));
    EXPECT_TRUE(child->activeSelf());
    w.Step();
    EXPECT_TRUE(w.journal.empty());
}

// Two conditions are told apart here: Awake needs only an active object, while OnEnable, Start and
// Update also need the component's own enabled flag.
TEST(Scene, DisabledComponentWakesButStartsOnlyOnceEnabled) {
    SceneWorld w;
    GameObject* object = w.Make("Object");
    // The probe is built by hand so that it can be disabled before it is attached. AddProbe would
    // attach it enabled, and OnEnable would already have run.
    auto probe = std::make_shared<Probe>(w.journal, "p");
    probe->SetEnabled(false);
    object->AddComponent(probe);
    w.Step(2);
    EXPECT_EQ(Take(w.journal), (Journal{"p.Awake"}));
    EXPECT_FALSE(probe->isActiveAndEnabled());

    probe->SetEnabled(true);
    EXPECT_EQ(Take(w.journal), (Journal{"p.OnEnable"}));
    w.Step();
    EXPECT_EQ(Take(w.journal), (Journal{"p.Start", "p.Update"}));
}

// When Awake switches its own object off, OnEnable must not follow, nor OnDisable, since the
// component was never enabled. Awake is not repeated on reactivation, and Start runs once although
// two frames pass.
TEST(Scene, ObjectDeactivatedInAwakeStartsOnceReactivated) {
    SceneWorld w;
    GameObject* panel = w.Make("Panel");
    auto probe = std::make_shared<Probe>(w.journal, "p");
    probe->onAwake = [](Probe& p) { p.gameObject().SetActive(false); };
    panel->AddComponent(probe);
    w.Step();
    EXPECT_EQ(Take(w.journal), (Journal{"p.Awake"}));

    panel->SetActive(true);
    w.Step(2);
    EXPECT_EQ(Take(w.journal), (Journal{"p.OnEnable", "p.Start", "p.Update", "p.Update"}));
}

// A component added in the middle of the update phase wakes on the spot but gets neither Start nor
// Update in that frame.
TEST(Scene, ComponentAddedDuringUpdateStartsInTheNextFrame) {
    SceneWorld w;
    GameObject* spawner = w.Make("Spawner");
    Probe* a = w.AddProbe(spawner, "a");
    bool added = false;
    a->onUpdate = [&](Probe& self) {
        // Without this guard the hook would add another "b" in the second frame too, and the last
        // list would not match.
        if (added) return;
        added = true;
        w.AddProbe(&self.gameObject(), "b");
    };
    Take(w.journal);
    w.Step();
    EXPECT_EQ(Take(w.journal), (Journal{"a.Start", "a.Update", "b.Awake", "b.OnEnable"}));
    w.Step();
    // Here b.Start comes before a.Update although "a" was added first, so waiting Start calls run
    // ahead of the frame's updates.
    EXPECT_EQ(Take(w.journal), (Journal{"b.Start", "a.Update", "b.Update"}));
}

// The killer is made first so that its Update runs before the victim's. The victim still gets its
// own Update in that frame, and its closing calls follow after it.
TEST(Scene, DestroyDuringUpdateWaitsForTheEndOfTheUpdatePhase) {
    SceneWorld w;
    GameObject* killer = w.Make("Killer");
    GameObject* victim = w.Make("Victim");
    Probe* k = w.AddProbe(killer, "k");
    w.AddProbe(victim, "v");
    // This frame uses up both Start calls before the hook is set, leaving only updates and closing
    // calls for the lists below.
    w.Step();
    Take(w.journal);

    size_t before = w.Objects();
    bool stillThere = false;
    k->onUpdate = [&](Probe&) {
        if (victim->IsDestroyed()) return;
        GameObject::Destroy(victim);
        GameObject::Destroy(victim);  // a second request is ignored
        // This has to be checked inside the hook, while the victim still exists; once the frame is
        // over its pointer must not be followed.
        stillThere = w.Objects() == before && victim->GetComponent<Probe>() != nullptr;
    };
    w.Step();
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(Take(w.journal), (Journal{"k.Update", "v.Update", "v.OnDisable", "v.OnDestroy"}));
    // One object fewer, not two: the repeated request neither removes nor counts the victim twice.
    EXPECT_EQ(w.Objects(), before - 1);
}

TEST(Scene, DestroyingAParentDestroysItsChildrenAndEmptiesTheirRefs) {
    SceneWorld w;
    GameObject* parent = w.Make("Parent");
    GameObject* child = w.Make("Child", &parent->transform());
    GameObject* grandchild = w.Make("Grandchild", &child->transform());
    w.AddProbe(parent, "p");
    // A reference to a derived component is also copied into one of its base type. Both must lead
    // to the same component now and both must turn empty later.
    Ref<Probe> deep = w.AddProbe(grandchild, "g")->SelfRef<Probe>();
    Ref<GameObject> childRef = child->SelfRef();
    Ref<Component> deepComponent = deep;
    EXPECT_EQ(childRef.Get(), child);
    EXPECT_EQ(deepComponent.Get(), deep.Get());
    size_t before = w.Objects();
    w.Step();
    Take(w.journal);

    GameObject::Destroy(parent);
    // Destroy only records the request, so references stay filled until the frame carries it out.
    EXPECT_TRUE(childRef);
    w.Step();
    Journal j = Take(w.journal);
    // Calls are counted instead of compared as a list, so the test does not fix whether the parent
    // or the grandchild goes first.
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.OnDestroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "g.OnDestroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "g.Update"), 0);  // destroyed before the update phase
    // The three are parent, child and grandchild. From here on only the references may be asked,
    // since the raw pointers lead to destroyed objects.
    EXPECT_EQ(w.Objects(), before - 3);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(childRef.Get(), nullptr);
    EXPECT_FALSE(deep);
    EXPECT_EQ(deep.Get(), nullptr);
    EXPECT_EQ(deepComponent.Get(), nullptr);
}

// Destroying a component leaves its object and the sibling component working: "a" gets its closing
// calls before the update phase, and "b" is updated in the same frame.
TEST(Scene, DestroyingOneComponentKeepsTheObject) {
    SceneWorld w;
    GameObject* object = w.Make("Object");
    Probe* a = w.AddProbe(object, "a");
    w.AddProbe(object, "b");
    w.Step();
    Take(w.journal);

    Ref<Probe> ref = a->SelfRef<Probe>();
    GameObject::Destroy(a);
    EXPECT_NE(object->GetComponent<Probe>(), a);  // a pending component is no longer handed out
    w.Step();
    EXPECT_EQ(Take(w.journal), (Journal{"a.OnDisable", "a.OnDestroy", "b.Update"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(object->Components().size(), 1u);
}

// Moves an item under a parent that is shifted, turned and scaled at once, so a mistake in any of
// the three parts shows up in the numbers.
TEST(Scene, SetParentKeepsTheWorldPoseUnlessAskedNotTo) {
    SceneWorld w;
    GameObject* parent = w.Make("Parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale(Vector3(2.f));
    GameObject* item = w.Make("Item");
    Transform& t = item->transform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({0, 30, 0});

    t.SetParent(&parent->transform());
    ExpectNear(t.position(), {1, 2, 3});
    EXPECT_LT(Math::Angle(t.rotation(), Math::Euler(0, 30, 0)), 0.01f);
    ExpectNear(t.lossyScale(), Vector3(1.f));
    ExpectNear(t.localPosition(), {-1.5f, 1.f, -4.5f});  // (-9, 2, 3) turned back 90 degrees and halved
    // The local yaw is 30 - 90 = -60 degrees, which is reported as 300. In the same way the local
    // scale becomes 0.5, which times the parent's 2 gives the world scale of 1 checked above.
    ExpectNear(t.localEulerAngles(), {0, 300, 0});
    EXPECT_EQ(parent->transform().childCount(), 1);
    EXPECT_EQ(t.GetSiblingIndex(), 0);

    t.SetParent(nullptr);
    ExpectNear(t.position(), {1, 2, 3});
    ExpectNear(t.lossyScale(), Vector3(1.f));

    // After the detaching above, the local pose equals the world pose: position (1, 2, 3), yaw 30.
    // These numbers are now taken as relative to the parent.
    t.SetParent(&parent->transform(), false);  // the local pose stays, the world pose moves
    ExpectNear(t.localPosition(), {1, 2, 3});
    // Worked through: (1, 2, 3) doubled is (2, 4, 6), turned by 90 degrees (6, 4, -2), and moved
    // by the parent's position (16, 4, -2).
    ExpectNear(t.position(), parent->transform().TransformPoint({1, 2, 3}));
    // The yaws add up: 90 from the parent and 30 from the item.
    ExpectNear(t.forward(), Math::Euler(0, 120, 0) * Math::kForward);

    // Accepting this would close a ring of parents, and a walk up the tree would never reach a
    // null parent. The call must leave both links as they were.
    parent->transform().SetParent(&t);  // an object cannot go below its own child
    EXPECT_EQ(parent->transform().parent(), nullptr);
    EXPECT_EQ(t.parent(), &parent->transform());
}

// The kept world matrices: after any change to an ancestor (or a move to another parent) a
// descendant read before answers its new pose, and reading alone changes nothing.
TEST(Scene, WorldPosesFollowEveryChangeUpTheTree) {
    SceneWorld w;
    GameObject* other = w.Make("Other");
    other->transform().SetPosition({0, 5, 0});
    other->transform().SetEulerAngles({90, 0, 0});
    GameObject* top = w.Make("Top");
    GameObject* middle = w.Make("Middle", &top->transform());
    GameObject* leaf = w.Make("Leaf", &middle->transform());
    middle->transform().SetLocalPosition({0, 0, 2});
    // The leaf sits off its parent's origin and the test point off the leaf's own, so turning or
    // scaling an ancestor moves the point.
    leaf->transform().SetLocalPosition({1, 0, 0});
    Transform& t = leaf->transform();

    // The world point of the leaf's local (0, 1, 0), composed from the local poses alone.
    auto expected = [&t] {
        Vector3 p(0, 1, 0);
        // Goes from the leaf outwards and applies scale, then rotation, then position at each
        // level. Before the first change, (0, 1, 0) becomes (1, 1, 0) in the middle object, then
        // (1, 1, 2) in the top one and in the world.
        for (const Transform* x = &t; x; x = x->parent()) p = x->localPosition() + x->localRotation() * (x->localScale() * p);
        return p;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The order matters, as each change works on the state left by the ones before. The new parent
    // can affect the leaf only once the middle object hangs below it, and the leaf is detached
    // last because after that it follows nobody.
    const Change changes[] = {
        {"top local position",
         [&] {
             top->transform().SetLocalPosition({3, 0, 0});
         }},
        {"top rotation",
         [&] {
             top->transform().SetEulerAngles({0, 90, 0});
         }},
        {"top scale",
         [&] {
             top->transform().SetLocalScale({2, 2, 2});
         }},
        {"middle world position",
         [&] {
             middle->transform().SetPosition({-4, 1, 0});
         }},
        {"middle local rotation", [&] { middle->transform().SetLocalRotation(Math::Euler(0, 0, 45)); }},
        {"middle Euler angles",
         [&] {
             middle->transform().SetLocalEulerAngles({10, 20, 30});
         }},
        {"middle moved under another parent", [&] { middle->transform().SetParent(&other->transform(), false); }},
        {"new parent moved",
         [&] {
             other->transform().SetPosition({7, 7, 7});
         }},
        {"leaf back to the top level", [&] { t.SetParent(nullptr, false); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ExpectNear(t.TransformPoint({0, 1, 0}), expected());  // reads and keeps the matrix
        // Taken from the leaf, while most changes are made to its ancestors, so the comparisons
        // show whether a change reaches down the tree.
        unsigned long long before = t.ChangeCount();
        ExpectNear(t.InverseTransformPoint(t.TransformPoint({0, 1, 0})), {0, 1, 0});
        EXPECT_EQ(t.ChangeCount(), before);
        change.apply();
        // Tested only for being different, because one change may raise the count by more than
        // one.
        EXPECT_NE(t.ChangeCount(), before);
        ExpectNear(t.TransformPoint({0, 1, 0}), expected());
        // The point comes from the local poses and not from the matrix, so an outdated inverse
        // cannot cancel out an equally outdated matrix.
        ExpectNear(t.InverseTransformPoint(expected()), {0, 1, 0});
    }
}

// Moving an object to another parent can change whether it is active in the hierarchy, even though
// its own flag is never touched. The resulting calls come within SetParent, without a frame.
TEST(Scene, ReparentingUnderAnInactiveObjectDisablesTheComponents) {
    SceneWorld w;
    GameObject* hidden = w.Make("Hidden");
    hidden->SetActive(false);
    GameObject* item = w.Make("Item");
    w.AddProbe(item, "i");
    Take(w.journal);
    item->transform().SetParent(&hidden->transform());
    EXPECT_EQ(Take(w.journal), (Journal{"i.OnDisable"}));
    item->transform().SetParent(nullptr);
    EXPECT_EQ(Take(w.journal), (Journal{"i.OnEnable"}));
}

// Two kinds of search are compared: a path search from one transform, which also finds inactive
// objects, and the scene-wide searches by name and tag, which pass them over.
TEST(Scene, FindWalksPathsOfNamesIncludingInactiveObjects) {
    SceneWorld w;
    GameObject* car = w.Make("Car");
    GameObject* origin = w.Make("CarOrigin", &car->transform());
    GameObject* player = w.Make("PlayerCar", &origin->transform());
    GameObject* hidden = w.Make("Wheels", &player->transform());
    hidden->SetActive(false);
    hidden->SetTag("Wheel");
    w.Make("PlayerCar", &origin->transform());  // a second match: the first one wins
    player->SetTag("Player");

    Transform& root = car->transform();
    EXPECT_EQ(root.Find("CarOrigin/PlayerCar"), &player->transform());
    EXPECT_EQ(root.Find("CarOrigin/PlayerCar/Wheels"), &hidden->transform());
    EXPECT_EQ(root.Find(""), &root);
    EXPECT_EQ(root.Find("CarOrigin/Missing"), nullptr);
    EXPECT_EQ(root.Find("PlayerCar"), nullptr);  // only direct children at each step
    // The path leaves out the name of the starting object, so it can be handed back to root.Find,
    // as two lines of checks above do with the same text.
    EXPECT_EQ(hidden->transform().PathFrom(&root), "CarOrigin/PlayerCar/Wheels");
    EXPECT_EQ(hidden->transform().root(), &root);
    EXPECT_TRUE(hidden->transform().IsChildOf(origin->transform()));

    EXPECT_EQ(GameObject::Find("PlayerCar"), player);
    EXPECT_EQ(GameObject::Find("Wheels"), nullptr);  // the scene-wide search sees active objects only
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), std::vector<GameObject*>{player});
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Wheel").empty());

    Journal ignored;
    Probe* onPlayer = player->AddComponent<Probe>(ignored, "player");
    Probe* onWheels = hidden->AddComponent<Probe>(ignored, "wheels");
    // Without the flag, components on inactive objects are left out; with it, the one on the
    // wheels follows the player's, parent before child.
    EXPECT_EQ(car->GetComponentsInChildren<Probe>(), std::vector<Probe*>{onPlayer});
    EXPECT_EQ(car->GetComponentsInChildren<Probe>(true), (std::vector<Probe*>{onPlayer, onWheels}));
    // The search begins at the object itself. The wheels do hold a probe, but they are inactive,
    // so it is found only when inactive objects are asked for.
    EXPECT_EQ(hidden->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<Probe>(true), onWheels);
    GameObject::DestroyImmediate(car);  // now, while `ignored` still exists for the probes' last calls
}

TEST(Scene, ClearKeepsObjectsMarkedToSurviveSceneChanges) {
    SceneWorld w;
    size_t engineObjects = w.Objects();  // the managers' own roots survive
    GameObject* kept = w.Make("Kept");
    GameObject* child = w.Make("Child", &kept->transform());
    GameObject::DontDestroyOnLoad(child);  // marks the whole tree through its root
    w.Make("Level");
    // Clear takes effect at once; no frame runs before the checks. The two extra objects that
    // remain are "Kept" and "Child".
    w.engine.Scene().Clear();
    EXPECT_EQ(w.Objects(), engineObjects + 2);
    EXPECT_EQ(GameObject::Find("Level"), nullptr);
    EXPECT_EQ(GameObject::Find("Child"), child);
}

// The list is kept in the order in which components became drawable, not in the order of the tree:
// one that drops out and comes back goes to the end.
TEST(Scene, DrawnComponentsAreThoseEnabledOnActiveObjectsInTheOrderTheyBecameSo) {
    SceneWorld w;
    Scene& scene = w.engine.Scene();
    GameObject* track = w.Make("Track");
    GameObject* tree = w.Make("Tree", &track->transform());
    auto* crown = tree->AddComponent<MeshRenderer>();
    tree->AddComponent<MeshFilter>();  // data only: never listed
    GameObject* eye = w.Make("Eye");
    auto* camera = eye->AddComponent<Camera>();
    GameObject* hidden = w.Make("Hidden");
    hidden->SetActive(false);
    // Added to an inactive object, so it is missing from the first list and joins when its object
    // is activated.
    auto* label = hidden->AddComponent<TextMesh>();
    auto list = [&] { return scene.DrawnComponents(); };
    EXPECT_EQ(list(), (std::vector<Component*>{crown, camera}));

    hidden->SetActive(true);
    crown->SetEnabled(false);
    EXPECT_EQ(list(), (std::vector<Component*>{camera, label}));
    crown->SetEnabled(true);
    track->SetActive(false);  // the parent takes its child's renderer out
    EXPECT_EQ(list(), (std::vector<Component*>{camera, label}));
    // The crown was first in the list at the start. It returns behind the label, since its place
    // was given up when it was switched off.
    track->SetActive(true);
    EXPECT_EQ(list(), (std::vector<Component*>{camera, label, crown}));

    // The first call removes one component and leaves its object, the second removes a whole tree
    // and the crown with it. Both must be gone from the list after the frame.
    GameObject::Destroy(camera);
    GameObject::Destroy(track);
    w.Step();
    EXPECT_EQ(list(), (std::vector<Component*>{label}));
    // Removing the last object has to take its entry out as well, or the list would keep a pointer
    // to a destroyed component.
    scene.Clear(true);
    EXPECT_TRUE(list().empty());
}
