// The player's car: the speed rules in the air, steering by dragging, the camera rig that
// follows it, and the arrival at the finish.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "GameMain/Scripts/DataTable/DRAudioClip.h"
#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Motion/Tweens.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/Camera.h"

#include "RaceWorld.h"

using namespace Zolvex;

TEST(PlayerCar, InTheAirTheCarNeitherAcceleratesNorBrakesAsOnTheRoad) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    car.myCarData->m_MaxSpeed = 50.f;
    car.myCarData->m_AcceleratedSpeed = 0.5f;
    Platform::Input& input = r.world.engine->Input();
    const float dt = 1.f / 60.f;
    struct Case {
        bool held, onRoad;
        float perFrame;
    };
    for (Case c : {Case{false, false, -0.01f}, Case{true, false, 0.f}, Case{false, true, -0.1f}, Case{true, true, 0.5f}}) {
        SCOPED_TRACE(std::string(c.held ? "held" : "released") + (c.onRoad ? " on the road" : " in the air"));
        // The update alone, so that no road contact of the physics step lands the car.
        if (c.held)
            input.PointerDown({270.f, 400.f});
        else
            input.PointerUp();
        car.Speed = 20.f;
        car.BoolInfloor = c.onRoad;
        for (int i = 0; i < 10; ++i) car.OnUpdate(dt, dt);
        EXPECT_NEAR(car.Speed, 20.f + 10.f * c.perFrame, 1e-3f);
        EXPECT_NEAR(car.CarRig->drag(), car.Speed / 50.f * 5.f, 1e-4f) << "the body's drag grows with the speed";
    }
}

TEST(PlayerCar, DraggingSteersFromWhereTheFingerWentDown) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    float width = static_cast<float>(r.world.engine->Input().ScreenWidth());
    r.pointerX = width / 2.f;
    r.hold = true;
    r.world.Step(3);
    EXPECT_NEAR(car.jlil, 0.f, 1e-5f) << "a touch starts with no steering";
    float start = car.Car_pos.x;
    struct Case {
        float fingerMove;  // share of the screen width
        float jlil;
    };
    for (Case c : {Case{0.125f, 0.25f}, Case{-0.25f, -0.5f}}) {
        SCOPED_TRACE(c.fingerMove);
        float anchor = car.Car_pos.x;
        r.pointerX += c.fingerMove * width;
        r.world.Step();
        EXPECT_NEAR(car.jlil, c.jlil, 1e-4f);
        r.world.Step(5);
        EXPECT_GT((car.Car_pos.x - anchor) * c.jlil, 0.f) << "the car moves the way the finger went";
        // Once the target is reached the drag is anchored again under the resting finger.
        ASSERT_TRUE(r.world.RunUntil([&] { return std::fabs(car.jlil) < 1e-5f; }, 120));
        EXPECT_NEAR(car.Car_pos.x - anchor, 2.f * car.Map_breadth * c.jlil, 0.3f);
    }
    EXPECT_NE(car.Car_pos.x, start);
}

TEST(PlayerCar, CameraRigGoesToTheRaceViewFollowsTheBodyAndShowsTheSpeed) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    CameraLogic* rig = car.M_CameraLogic.Get();
    ASSERT_NE(rig, nullptr);
    car.myCarData->m_MaxSpeed = 50.f;
    car.myCarData->m_AcceleratedSpeed = 0.5f;
    Platform::Vector3 start = rig->transform().position();
    r.hold = true;
    r.world.Step(2);
    r.pointerX += r.world.engine->Input().ScreenWidth() / 8.f;  // off the middle of the road, away from the car's root
    r.world.Step(240);
    ASSERT_GT(car.Car_Mob->localPosition().x, 1.f);
    // The race start glided the camera into the race view.
    Platform::Transform& camera = *rig->transform().GetChild(0);
    EXPECT_LT(glm::length(camera.localPosition() - Platform::Vector3(0.f, 3.5f, -6.5f)), 1e-3f);
    EXPECT_NEAR(camera.localEulerAngles().x, 9.f, 1e-2f);
    EXPECT_GT(glm::length(rig->transform().position() - start), 5.f);
    EXPECT_LT(glm::length(rig->transform().position() - car.Car_Mob->position()), 0.5f) << "the rig rides on the body";
    ASSERT_GT(car.Speed, 40.f);
    EXPECT_NEAR(rig->CarCamera->fieldOfView(), car.Speed / car.myCarData->m_MaxSpeed * 30.f + 90.f, 1e-3f);
    EXPECT_TRUE(rig->transform().GetChild(0)->GetChild(0)->gameObject().activeSelf()) << "speed lines";

    // The K key shakes the rig.
    Platform::Tweens::Kill(rig->gameObject());
    r.key = "k";
    r.world.Step();
    EXPECT_EQ(Platform::Tweens::Kill(rig->gameObject()), 1);
}

TEST(PlayerCar, ArrivalPlaysTheFinishParksAtTheRankSlotAndEndsTheRaceAfterTheFlight) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    r.hold = true;
    r.world.Step(30);
    // The rivals pass the end first, so the player comes in last.
    for (int i = 0; i < 5; ++i) RaceWorld::PassTheEnd(r.Rival(i));
    r.world.Step(2);  // the player's rank reads the rivals' progress of the frame before
    ASSERT_EQ(car.Car_Ranking, 6);
    RaceWorld::PassTheEnd(car);
    size_t soundsBefore = r.world.trace.Named("sound.play").size();
    r.world.Step();
    EXPECT_TRUE(car.isGameOver);
    EXPECT_EQ(GameExtension::Ranking, 6);
    // The two finish sounds of the sound table.
    auto sounds = r.world.trace.Named("sound.play");
    std::vector<std::string> played;
    for (size_t i = soundsBefore; i < sounds.size(); ++i) played.push_back(sounds[i]["asset"]);
    const auto* rows = r.world.engine->DataTable().GetDataTable<DRAudioClip>();
    ASSERT_NE(rows, nullptr);
    for (int id : {10001, 10002}) {
        ASSERT_NE(rows->GetDataRow(id), nullptr) << id;
        std::string asset = AssetUtility::GetSoundAsset(rows->GetDataRow(id)->AssetName());
        EXPECT_EQ(std::count(played.begin(), played.end(), asset), 1) << asset;
    }
    EXPECT_FALSE(GameExtension::GameOver);
    r.world.Step(61);  // the 1 s park, counted from the frame the rank was read
    EXPECT_LT(glm::length(car.Car_Mob->position() - r.menu->_map->CarDest[5]), 0.5f);
    EXPECT_FALSE(GameExtension::GameOver);
    r.world.Step(62);
    EXPECT_TRUE(GameExtension::GameOver);
}
