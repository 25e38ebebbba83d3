// The shipped car templates: each builds with the real components, gives the car logic every
// object it looks up, and stands level on its wheels at the height the track places it.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PrimitiveColliders.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WheelCollider.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Material.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/TextMesh.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {

constexpr int kCars = 7;
// Track spots (grid, parking) stand this far above the road surface.
constexpr float kSpotHeight = 0.5f;

std::string ReadAsset(const std::string& assetName) {
    std::ifstream in(Platform::Engine::DefaultAssetRoot() + "/" + assetName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CarName(int index) { return "Car0" + std::to_string(index + 1); }

/// Counts the solid contacts its object takes part in.
struct HitCounter : Platform::Component, Platform::PhysicsListener {
    int hits = 0;
    void OnCollisionEnter(const Platform::Collision&) override { ++hits; }
};

/// A headless world with the body and collider components, a flat ground whose top is at y 0.
struct CarWorld {
    CarWorld() : world(GameWorldDef{.boot = false}) {
        Platform::RegisterBuiltinComponents();
        Platform::ComponentRegistry::Register<CarChild>("CarChild");
        ground = Platform::GameObject::Create("Ground");
        ground->transform().SetPosition({0.f, -0.5f, 0.f});
        ground->AddComponent<Platform::BoxCollider>()->SetSize({60.f, 1.f, 60.f});
    }
    /// The template of car `index`, built with its root at (0, y, 0); fails the test on error.
    std::shared_ptr<Platform::GameObject> Build(int index, float y) {
        std::string asset = AssetUtility::GetCarEntityAsset(CarName(index));
        Platform::Json json = Platform::Json::parse(ReadAsset(asset), nullptr, false);
        std::string error;
        auto root = Platform::Prefab::Instantiate(json, nullptr, asset, error);
        EXPECT_TRUE(root) << asset << ": " << error;
        if (root) root->transform().SetPosition({0.f, y, 0.f});
        return root;
    }

    GameWorld world;
    std::shared_ptr<Platform::GameObject> ground;
};

}  // namespace

TEST(CarTemplate, EveryCarGivesTheLogicEachObjectItLooksUp) {
    CarWorld w;
    for (int i = 0; i < kCars; ++i) {
        SCOPED_TRACE(CarName(i));
        auto root = w.Build(i, 20.f);
        ASSERT_TRUE(root);
        std::vector<Platform::Component*> rootComponents;
        root->GetComponents(rootComponents);
        EXPECT_TRUE(rootComponents.empty()) << "the logic is added when the car is shown";
        Platform::Transform* body = root->transform().GetChild(0);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->gameObject().CompareTag("Car"));
        EXPECT_NE(body->gameObject().GetComponent<Platform::Rigidbody>(), nullptr);
        auto* car = body->gameObject().GetComponent<CarChild>();
        ASSERT_NE(car, nullptr);

        // Wheels: the colliders below child 0, and one active mesh per collider in child 1.
        auto wheels = body->GetChild(0)->gameObject().GetComponentsInChildren<Platform::WheelCollider>();
        int meshes = 0;
        for (int k = 0; k < body->GetChild(1)->childCount(); ++k)
            meshes += body->GetChild(1)->GetChild(k)->gameObject().activeSelf();
        EXPECT_GE(wheels.size(), 4u);
        EXPECT_EQ(static_cast<int>(wheels.size()), meshes);
        for (auto* wheel : wheels) EXPECT_EQ(wheel->attachedRigidbody(), body->gameObject().GetComponent<Platform::Rigidbody>());

        EXPECT_EQ(car->Car_pr, &root->transform());
        EXPECT_NE(car->Ranking_text, nullptr);
        for (Platform::GameObject* hidden : {car->Ranking, car->Car_crash, car->Car_Explode, car->Car_SpeedUp}) {
            ASSERT_NE(hidden, nullptr);
            EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
        }
        ASSERT_NE(car->Car_Shield, nullptr);
        Platform::Transform* visual = car->Car_Shield->transform().GetChild(0);
        ASSERT_NE(visual, nullptr);
        ASSERT_NE(visual->GetChild(0), nullptr);
        EXPECT_NE(visual->GetChild(0)->gameObject().GetComponent<Platform::TextMesh>(), nullptr) << "the shield count";
        EXPECT_GE(car->Carrenderers.size(), 4u);
        EXPECT_TRUE(car->IsBaozha) << "explosions armed from the first frame";

        // Accessories: ten variants per group, variant 0 shown.
        ASSERT_GE(car->Cat_T.size(), 1u);
        for (Platform::GameObject* group : car->Cat_T) {
            ASSERT_EQ(group->transform().childCount(), 10) << group->name();
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(group->transform().GetChild(k)->gameObject().activeSelf(), k == 0) << group->name() << " " << k;
        }
        Platform::GameObject::Destroy(root.get());
    }
}

TEST(CarTemplate, EveryPaintIsAMaterialOfItsOwnColour) {
    CarWorld w;
    std::vector<Platform::Vector4> colours;
    for (int paint = 0; paint < 12; ++paint) {
        std::string asset = AssetUtility::GetMaterialAsset(100001 + paint);
        std::string error;
        auto material = std::dynamic_pointer_cast<Platform::Material>(w.world.engine->Resource().LoadAssetNow(asset, &error));
        ASSERT_NE(material, nullptr) << asset << ": " << error;
        for (const auto& other : colours)
            EXPECT_GT(glm::length(material->color - other), 0.2f) << asset << " looks like another paint";
        colours.push_back(material->color);
    }
}

/// Placed at a track spot, each car settles on its four (or six) wheels, level, with the body box
/// clear of the road, both in the air-like state (gravity) and on the road (gravity off, the
/// race's downforce along the body's -up).
TEST(CarTemplate, EveryCarStandsLevelOnItsWheelsAtTheSpotHeight) {
    struct Case {
        const char* name;
        bool gravity;
        float downforce;
    };
    for (const Case& c : {Case{"gravity", true, 0.f}, Case{"downforce", false, 15000.f}}) {
        for (int i = 0; i < kCars; ++i) {
            SCOPED_TRACE(std::string(c.name) + " " + CarName(i));
            CarWorld w;
            auto root = w.Build(i, kSpotHeight);
            ASSERT_TRUE(root);
            Platform::Transform& body = *root->transform().GetChild(0);
            auto* rigidbody = body.gameObject().GetComponent<Platform::Rigidbody>();
            rigidbody->SetUseGravity(c.gravity);
            auto* hits = body.gameObject().AddComponent<HitCounter>();
            auto wheels = body.GetChild(0)->gameObject().GetComponentsInChildren<Platform::WheelCollider>();
            for (int frame = 0; frame < 180; ++frame) {
                if (c.downforce > 0.f) rigidbody->AddForce(-c.downforce * body.up());
                w.world.Step();
            }
            EXPECT_EQ(hits->hits, 0) << "the body box never touches the road";
            EXPECT_GT(glm::dot(body.up(), Platform::Math::kUp), 0.9995f) << "level";
            EXPECT_NEAR(body.position().y, kSpotHeight, 0.05f) << "stands about where the track puts it";
            EXPECT_LT(glm::length(Platform::Vector3(body.position().x, 0.f, body.position().z)), 0.02f) << "does not creep";
            for (size_t k = 0; k < wheels.size(); ++k) {
                EXPECT_TRUE(wheels[k]->isGrounded()) << k;
                Platform::Vector3 pose;
                Platform::Quaternion rotation;
                wheels[k]->GetWorldPose(pose, rotation);
                EXPECT_NEAR(pose.y, wheels[k]->radius(), 0.01f) << "tyre " << k << " on the road";
                // The mesh starts where the wheel stands, so nothing jumps on the first frame.
                Platform::Vector3 mesh = body.GetChild(1)->GetChild(static_cast<int>(k))->position();
                EXPECT_LT(glm::length(mesh - pose), 0.05f) << "wheel mesh " << k;
            }
        }
    }
}
