// Effect groups: particles move from their rest state while the group is on, and start over
// each time it is switched on.

#include <gtest/gtest.h>

#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Motion/EffectMotion.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Transform.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

// Extends the engine test world with a way to build a small effect group from one component's
// JSON.
struct EffectWorld : EngineWorld {
    // Runs before a test can call Build, whose prefab text refers to component types by name.
    EffectWorld() { RegisterBuiltinComponents(); }
    // The group starts inactive, so a test decides when the effect begins. Child A has a colour
    // with alpha 0.8; child B has no renderer but a z scale of 2, which the flame test measures.
    std::shared_ptr<GameObject> Build(const std::string& motion) {
        std::string text = R"({"name": "Fx", "active": false, "components": [)" + motion + R"(], "children": [
            {"name": "A", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "color": [1, 0.5, 0, 0.8]}]},
            {"name": "B", "position": [0, 0, 2], "scale": [1, 1, 2]}]})";
        error.clear();
        return Prefab::Instantiate(Json::parse(text, nullptr, false), nullptr, "Assets/Fx.prefab", error);
    }
    std::string error;
};

Transform& Child(GameObject& fx, int i) { return *fx.transform().GetChild(i); }
// Works for child 0 only, as the other child has no MeshRenderer to read.
float Alpha(GameObject& fx) { return Child(fx, 0).gameObject().GetComponent<MeshRenderer>()->color().a; }

}  // namespace

TEST(EffectMotion, BurstSwellsAndFadesThenStartsOverWhenSwitchedOnAgain) {
    EffectWorld world;
    auto fx = world.Build(R"({"type": "EffectMotion", "mode": "burst", "duration": 1.0})");
    ASSERT_TRUE(fx) << world.error;
    fx->SetActive(true);
    EXPECT_FLOAT_EQ(Alpha(*fx), 0.8f);
    world.Step(30);
    EXPECT_GT(Child(*fx, 0).localPosition().x, 1.3f);  // drifted outward
    EXPECT_LT(Alpha(*fx), 0.8f);
    // 70 steps in all must outlast the duration of 1.0.
    world.Step(40);
    EXPECT_FLOAT_EQ(Alpha(*fx), 0.f);  // gone after its duration
    // Switching off and on again is what resets the particles: child A must return to x = 1 with
    // its full alpha.
    fx->SetActive(false);
    fx->SetActive(true);
    EXPECT_FLOAT_EQ(Child(*fx, 0).localPosition().x, 1.f);
    EXPECT_FLOAT_EQ(Alpha(*fx), 0.8f);
}

TEST(EffectMotion, SparksFlyOutAndFallWhileFlamesFlickerAroundTheirLength) {
    EffectWorld world;
    auto sparks = world.Build(R"({"type": "EffectMotion", "mode": "sparks", "duration": 0.5, "speed": 4})");
    ASSERT_TRUE(sparks) << world.error;
    sparks->SetActive(true);
    // Child B rests at y = 0 and z = 2, so it must have moved outward by more than 0.5 and dropped
    // below its start.
    world.Step(15);
    EXPECT_GT(Child(*sparks, 1).localPosition().z, 2.5f);
    EXPECT_LT(Child(*sparks, 1).localPosition().y, 0.f);

    auto flame = world.Build(R"({"type": "EffectMotion", "mode": "flame"})");
    ASSERT_TRUE(flame) << world.error;
    flame->SetActive(true);
    // The starting values lie outside the expected range, so the first step replaces both.
    float shortest = 10.f, longest = 0.f;
    for (int i = 0; i < 60; ++i) {
        world.Step();
        float z = Child(*flame, 1).localScale().z;
        shortest = std::min(shortest, z);
        longest = std::max(longest, z);
    }
    // Around the rest length of 2, the flame must dip below 1.8 and rise above 1.9 within 60
    // steps, but not shrink to 1.0.
    EXPECT_LT(shortest, 1.8f);
    EXPECT_GT(longest, 1.9f);
    EXPECT_GT(shortest, 1.0f);
    EXPECT_FLOAT_EQ(Child(*flame, 1).localPosition().z, 2.f);  // flames stay in place
}

TEST(EffectMotion, BadPropertiesAreNamed) {
    EffectWorld world;
    // An unknown mode, a zero duration and a negative speed each make the whole prefab fail to
    // build, with the component named in the error.
    for (const char* bad :
         {R"({"type": "EffectMotion", "mode": "smoke"})", R"({"type": "EffectMotion", "mode": "burst", "duration": 0})",
          R"({"type": "EffectMotion", "mode": "sparks", "speed": -1})"}) {
        EXPECT_FALSE(world.Build(bad)) << bad;
        EXPECT_NE(world.error.find("EffectMotion"), std::string::npos) << world.error;
    }
}
