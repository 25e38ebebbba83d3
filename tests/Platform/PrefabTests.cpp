// Templates: building object trees from JSON, the component registry, and bad templates.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Scene/Camera.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Scene.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

// Both counters are global because the registry creates the wheels itself and a test has no way to
// pass it a counter. The PrefabWorld constructor sets them to zero, so a test must build its world
// before it relies on a count.
int g_WheelsAwake = 0;
int g_WheelsDestroyed = 0;

/// A template component with a number, a vector and a reference to another object.
class TestWheel : public Component {
public:
    // Reads stop at the first property of the wrong type, with the message already in `error`. An
    // absent property is no failure and leaves the field at its default, which is how a bare {
    // "type": "TestWheel" } builds.
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override {
        std::string targetPath;
        if (!PrefabJson::Read(properties, "radius", radius, error) || !PrefabJson::Read(properties, "offset", offset, error) ||
            !PrefabJson::Read(properties, "target", targetPath, error)) {
            return false;
        }
        // An empty targetPath alone can't tell a missing reference from an explicit "", and the
        // two differ: a missing key leaves `target` null, while "" resolves to the template's
        // root, as the Spare object in kCar shows.
        if (properties.contains("target")) {
            // Paths start at the template's root, not at the object that holds the component. The
            // wheel on Body/Wheels writes "Body" to reach its own parent.
            target = context.Resolve(targetPath);
            if (!target) {
                error = "no object at '" + targetPath + "'";
                return false;
            }
        }
        assetName = context.AssetName();
        return true;
    }
    // Copies the fields as they stand at this moment, so a test can later tell whether properties,
    // references and the parent were set before waking or only afterwards.
    void Awake() override {
        ++g_WheelsAwake;
        radiusAtAwake = radius;
        targetAtAwake = target;
        parentAtAwake = transform().parent();
    }
    void OnDestroy() override { ++g_WheelsDestroyed; }

    float radius = 0.f;
    Vector3 offset{0.f};
    Transform* target = nullptr;
    std::string assetName;
    // Starts at -1 so that a wheel that never woke can't be confused with one that woke while
    // radius still had its default of 0.
    float radiusAtAwake = -1.f;
    Transform* targetAtAwake = nullptr;
    Transform* parentAtAwake = nullptr;
};

// Engine world with the component types that the templates name. Each test registers them again,
// which is harmless because a later registration under the same name replaces the earlier one.
struct PrefabWorld : EngineWorld {
    PrefabWorld() {
        ComponentRegistry::Register<TestWheel>("TestWheel");
        ComponentRegistry::Register<Camera>("Camera");
        g_WheelsAwake = g_WheelsDestroyed = 0;
    }
    std::shared_ptr<GameObject> Build(const std::string& text, Transform* parent = nullptr) {
        // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
        // The check below then reports the template's text, so a typo in a test isn't mistaken for
        // a refusal by Instantiate.
        Json json = Json::parse(text, nullptr, false);
        EXPECT_FALSE(json.is_discarded()) << text;
        // Cleared on each call, so a message left by an earlier template can't satisfy the checks
        // on this one.
        error.clear();
        return Prefab::Instantiate(json, parent, "Assets/Test.prefab", error);
    }

    std::string error;
};

// Each part serves a check: the field of view lies beyond the camera's limit, the second wheel is
// disabled, and Spare is inactive and refers to the root through an empty path.
const char* kCar = R"({
  "name": "Car", "tag": "Player", "layer": 3,
  "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2],
  "components": [ { "type": "Camera", "fieldOfView": 200 } ],
  "children": [
    { "name": "Body", "position": [0, 1, 0],
      "children": [ { "name": "Wheels",
                      "components": [ { "type": "TestWheel", "radius": 0.4, "offset": [1, 0, 0], "target": "Body" },
                                      { "type": "TestWheel", "enabled": false } ] } ] },
    { "name": "Spare", "active": false, "components": [ { "type": "TestWheel", "target": "" } ] }
  ]
})";

}  // namespace

TEST(Prefab, BuildsTheTreeWithPosesPropertiesAndReferences) {
    PrefabWorld w;
    auto car = w.Build(kCar);
    ASSERT_TRUE(car) << w.error;
    EXPECT_EQ(car->name(), "Car(Clone)");
    EXPECT_EQ(car->tag(), "Player");
    EXPECT_EQ(car->layer(), 3);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_EQ(car->transform().parent(), nullptr);
    EXPECT_EQ(car->transform().localPosition(), Vector3(1, 2, 3));
    // Compares the angle between the two rotations instead of their components, so rounding and
    // the sign of the quaternion don't matter.
    EXPECT_LT(Math::Angle(car->transform().localRotation(), Math::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(car->transform().localScale(), Vector3(2.f));
    ASSERT_NE(car->GetComponent<Camera>(), nullptr);
    EXPECT_FLOAT_EQ(car->GetComponent<Camera>()->fieldOfView(), 179.f);  // clamped by the camera

    Transform* wheels = car->transform().Find("Body/Wheels");
    ASSERT_NE(wheels, nullptr);
    // The checks below rely on components coming back in the order of the template's "components"
    // array: pair[0] is the configured wheel, pair[1] the disabled one.
    std::vector<TestWheel*> pair;
    wheels->gameObject().GetComponents(pair);
    ASSERT_EQ(pair.size(), 2u);
    TestWheel* wheel = pair[0];
    EXPECT_FLOAT_EQ(wheel->radius, 0.4f);
    EXPECT_EQ(wheel->offset, Vector3(1, 0, 0));
    EXPECT_EQ(wheel->target, car->transform().Find("Body"));
    EXPECT_EQ(wheel->assetName, "Assets/Test.prefab");
    // Woken once the whole tree and every property was in place.
    EXPECT_FLOAT_EQ(wheel->radiusAtAwake, 0.4f);
    EXPECT_EQ(wheel->targetAtAwake, wheel->target);
    EXPECT_FALSE(pair[1]->enabled());

    Transform* spare = car->transform().Find("Spare");
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(spare->gameObject().activeSelf());
    EXPECT_EQ(spare->gameObject().GetComponent<TestWheel>()->target, &car->transform());
    // The template holds three wheels. Both on Wheels wake, the disabled one included, because
    // waking depends on the object being active and not on the component's enabled flag.
    EXPECT_EQ(g_WheelsAwake, 2);  // the inactive child's component sleeps
}

TEST(Prefab, RootGoesUnderTheGivenParentBeforeItWakes) {
    PrefabWorld w;
    auto holder = GameObject::Create("Holder");
    holder->transform().SetPosition({100, 0, 0});
    auto car =
        w.Build(R"({ "name": "Car", "position": [1, 2, 3], "components": [ { "type": "TestWheel" } ] })", &holder->transform());
    ASSERT_TRUE(car) << w.error;
    EXPECT_EQ(car->transform().parent(), &holder->transform());
    EXPECT_EQ(car->transform().localPosition(), Vector3(1, 2, 3));
    // The template's position is local to the parent: 100 + 1 = 101 on x, while y and z stay at 2
    // and 3.
    EXPECT_EQ(car->transform().position(), Vector3(101, 2, 3));
    EXPECT_EQ(car->GetComponent<TestWheel>()->parentAtAwake, &holder->transform());
}

TEST(Prefab, QuaternionRotationAndInactiveRoot) {
    PrefabWorld w;
    // The four numbers are x, y, z, w. Half of 90 degrees is 45, whose sine and cosine are both
    // 0.7071068, so this is a quarter turn about y.
    auto object = w.Build(R"({ "name": "Gate", "active": false, "rotation": [0, 0.7071068, 0, 0.7071068],
                               "components": [ { "type": "TestWheel" } ] })");
    ASSERT_TRUE(object) << w.error;
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(g_WheelsAwake, 0);
    EXPECT_LT(Math::Angle(object->transform().localRotation(), Math::Euler(0, 90, 0)), 0.01f);
    // Waking is only postponed for an inactive root; the first activation makes up for it.
    object->SetActive(true);
    EXPECT_EQ(g_WheelsAwake, 1);
}

TEST(Prefab, BadTemplatesFailNamingTheObjectAndLeaveNothingBehind) {
    struct Case {
        const char* what;
        const char* json;
        // Pieces that must all occur in the message, in whatever order, so its wording can change
        // as long as it still names the object, the component and the property. Object paths leave
        // out the root: 'Body/Wheels', not 'Car/Body/Wheels'.
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"unknown component",
         R"({ "name": "Car", "children": [ { "name": "Body", "children": [
             { "name": "Wheels", "components": [ { "type": "TestWheel" }, { "type": "Nope" } ] } ] } ] })",
         {"object 'Body/Wheels'", "unknown component 'Nope'"}},
        {"wrong component property",
         R"({ "name": "Car", "components": [ { "type": "TestWheel" } ],
             "children": [ { "name": "Body", "components": [ { "type": "Camera", "fieldOfView": "wide" } ] } ] })",
         {"object 'Body'", "component 'Camera'", "'fieldOfView'", "a number"}},
        {"bad reference",
         R"({ "name": "Car", "children": [ { "name": "Body",
             "components": [ { "type": "TestWheel", "target": "Missing/Part" } ] } ] })",
         {"object 'Body'", "component 'TestWheel'", "Missing/Part"}},
        {"wrong object property", R"({ "name": "Car", "position": [1, 2] })", {"the root object", "'position'", "3 numbers"}},
        {"wrong child property",
         R"({ "name": "Car", "children": [ { "name": "Body", "layer": 1.5 } ] })",
         {"object 'Body'", "'layer'", "an integer"}},
        {"node not an object",
         R"({ "name": "Car", "components": [ { "type": "TestWheel" } ], "children": [ 5 ] })",
         {"object 'GameObject'", "not a JSON object"}},
        {"component without type", R"({ "name": "Car", "components": [ { "radius": 1 } ] })", {"the root object", "\"type\""}},
        {"children not an array", R"({ "name": "Car", "children": { "name": "Body" } })", {"the root object", "'children'"}},
        {"enabled not a flag",
         R"({ "name": "Car", "components": [ { "type": "TestWheel", "enabled": 1 } ] })",
         {"component 'TestWheel'", "'enabled'"}},
        {"root not an object", R"([ { "name": "Car" } ])", {"the root object", "not a JSON object"}},
    };
    // One world serves all cases, so an object left behind by one template would also upset the
    // count for those after it.
    PrefabWorld w;
    size_t objects = w.engine.Scene().ObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(w.Build(c.json), nullptr);
        for (const std::string& fragment : c.fragments) EXPECT_NE(w.error.find(fragment), std::string::npos) << w.error;
        EXPECT_EQ(w.engine.Scene().ObjectCount(), objects);
        EXPECT_EQ(GameObject::Find("Car"), nullptr);
    }
    // Runs a frame so that a wake-up or removal put off until the next step would show in the
    // counts below.
    w.Step();
    EXPECT_EQ(w.engine.Scene().ObjectCount(), objects);
    EXPECT_EQ(g_WheelsAwake, 0);  // nothing woke, so nothing had to be torn down
    EXPECT_EQ(g_WheelsDestroyed, 0);
}

/// A template of `levels` objects below the root, each the only child of the one above, with a TestWheel at the bottom.
std::string NestedTemplate(int levels) {
    // Opens the objects from the outside in, then closes them. One level gives {"name": "Deep",
    // "children": [{"name": "n", "components": [...]}]}; the root's own brace is closed last.
    std::string text = R"({"name": "Deep")";
    for (int i = 0; i < levels; ++i) text += R"(, "children": [{"name": "n")";
    text += R"(, "components": [{"type": "TestWheel", "radius": 2}])";
    for (int i = 0; i < levels; ++i) text += "}]";
    return text + "}";
}

TEST(Prefab, TemplatesNestedPastTheDepthLimitAreRefusedNamingTheTemplate) {
    PrefabWorld w;
    size_t objects = w.engine.Scene().ObjectCount();
    // The first value is the smallest depth that must be refused; the second goes far beyond it,
    // where handling each level by recursion would be most costly.
    for (int levels : {Prefab::kMaxDepth + 1, 13000}) {
        SCOPED_TRACE(levels);
        EXPECT_EQ(w.Build(NestedTemplate(levels)), nullptr);
        // The last fragment has no closing quote because the path goes on after it and may be cut
        // short.
        for (const char* fragment : {"Assets/Test.prefab", "256 levels", "under 'n/n/n"}) {
            EXPECT_NE(w.error.find(fragment), std::string::npos) << w.error.substr(0, 300);
        }
        // With 257 levels the full path alone would take over 500 characters, so the message has
        // to shorten it.
        EXPECT_LT(w.error.size(), 300u);
        EXPECT_EQ(w.engine.Scene().ObjectCount(), objects);
    }
    // At the limit the whole tree builds, wakes, runs its frames and goes.
    std::shared_ptr<GameObject> deep = w.Build(NestedTemplate(Prefab::kMaxDepth));
    ASSERT_NE(deep, nullptr) << w.error;
    // The limit counts levels below the root, hence one more object than kMaxDepth.
    EXPECT_EQ(w.engine.Scene().ObjectCount(), objects + Prefab::kMaxDepth + 1);
    EXPECT_EQ(g_WheelsAwake, 1);
    w.Step(3);
    GameObject::Destroy(deep.get());
    // The count is taken after a step, and it drops even though `deep` still holds a reference to
    // the root.
    w.Step();
    EXPECT_EQ(g_WheelsDestroyed, 1);
    EXPECT_EQ(w.engine.Scene().ObjectCount(), objects);
}

TEST(Prefab, RegistryCreatesByNameAndLaterRegistrationsReplace) {
    EXPECT_EQ(ComponentRegistry::Create("NoSuchComponent"), nullptr);
    EXPECT_FALSE(ComponentRegistry::Has("NoSuchComponent"));
    int made = 0;
    // This factory holds a reference to the local `made`, so it must not stay registered after the
    // test ends; the registration of Camera under the same name displaces it.
    ComponentRegistry::Register("TestCounted", [&made] {
        ++made;
        return std::make_shared<TestWheel>();
    });
    ComponentRegistry::Register<Camera>("TestCounted");
    EXPECT_TRUE(ComponentRegistry::Has("TestCounted"));
    EXPECT_NE(std::dynamic_pointer_cast<Camera>(ComponentRegistry::Create("TestCounted")), nullptr);
    // Still zero: neither registering a factory nor replacing it calls it.
    EXPECT_EQ(made, 0);
}
