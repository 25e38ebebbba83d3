// The motion step every car shares: the body's glide after its lateral target, the road and
// height limits, the lean into a lane change, the turn with the road, the wheels, and the
// respawn at the last checkpoint, the downforce, the engine sound.

#include <cmath>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WheelCollider.h"

#include "RaceWorld.h"

using namespace Zolvex;

TEST(CarMotion, BodyGlidesToItsLateralTargetStaysOnTheRoadAndUnderTheHeightCap) {
    RaceWorld r(false);
    GameExtension::IsGame = false;  // the cars stand; only the motion step runs
    PlayerCarMove& car = *r.player;
    RaceWorld::SetHalfWidth(car, 4.f);

    // The body covers 5 % of the remaining way to the target each step.
    car.Car_pos.x = 2.f;
    // The z of 0.7 is there to be removed: the motion step has to put the body back on z = 0 while
    // it moves x.
    car.Car_Mob->SetLocalPosition({0.f, 0.f, 0.7f});
    car.CarMove(0.f, 0.f, 0.f);
    // From 0 toward 2, one step covers 0.05 * 2 = 0.1.
    EXPECT_NEAR(car.Car_Mob->localPosition().x, 0.1f, 1e-4f);
    EXPECT_EQ(car.Car_Mob->localPosition().z, 0.f);
    // After 121 steps in all, 2 * 0.95^121, about 0.004, is left to go, which is inside the 0.01
    // allowed.
    for (int i = 0; i < 120; ++i) car.CarMove(0.f, 0.f, 0.f);
    EXPECT_NEAR(car.Car_Mob->localPosition().x, 2.f, 0.01f);

    // Height: kept as physics left it, but never above 4.
    struct Height {
        float before, after;
    };
    // Only the top is limited: 6 is cut to 4, while -1 stays as it is, so a body below the road's
    // level is not lifted here.
    for (Height h : {Height{6.f, 4.f}, Height{2.5f, 2.5f}, Height{-1.f, -1.f}}) {
        car.Car_Mob->SetLocalPosition({car.Car_Mob->localPosition().x, h.before, 0.f});
        car.CarMove(0.f, 0.f, 0.f);
        EXPECT_FLOAT_EQ(car.Car_Mob->localPosition().y, h.after) << h.before;
    }
    car.Car_Mob->SetLocalPosition({0.f, 0.f, 0.f});

    // The player's target beyond the road's edge is pulled back 0.1 a step to 0.2 past the edge.
    for (float side : {1.f, -1.f}) {
        car.Car_pos.x = 5.f * side;
        car.CarMove(0.f, 0.f, 0.f);
        EXPECT_NEAR(car.Car_pos.x, 4.9f * side, 1e-4f);
        // Going from 5 to 4.2 takes 8 steps of 0.1, so 20 would carry the target well inside the
        // road if the pull did not stop. Rounding at the limit can cost one more step and end near
        // 4.1, hence the tolerance of 0.1 downward and almost none upward.
        for (int i = 0; i < 20; ++i) car.CarMove(0.f, 0.f, 0.f);
        EXPECT_NEAR(car.Car_pos.x, 4.2f * side, 0.1f);
        EXPECT_LE(std::fabs(car.Car_pos.x), 4.2f + 1e-4f);
    }
}

TEST(CarMotion, BodiesLeanIntoALaneChangeAndStraightenAfterIt) {
    RaceWorld r(false);
    GameExtension::IsGame = false;
    struct Case {
        const char* who;
        float side;
    };
    for (Case c : {Case{"player", 1.f}, Case{"player", -1.f}, Case{"rival", 1.f}, Case{"rival", -1.f}}) {
        SCOPED_TRACE(std::string(c.who) + (c.side > 0 ? " right" : " left"));
        bool isPlayer = std::string(c.who) == "player";
        MoveManager& car = isPlayer ? static_cast<MoveManager&>(*r.player) : r.Rival(0);
        RaceWorld::SetHalfWidth(car, 4.f);
        // The four cases share one world, so the target, the lane-change state and the body's
        // rotation are cleared; otherwise the lean to the right would carry over into the case to
        // the left.
        car.Car_pos.x = 0.f;
        car.CarMpvebili = 0.f;
        car.Car_Mob->SetLocalRotation(Platform::Math::Identity());
        // Half a road width to the side: a drag of a quarter (player), a chosen place (rival).
        auto step = [&](bool changing) {
            // The player is steered through the first argument, as a drag, and a rival through the
            // third, as a place on the road. To hold its lane a rival is given its own current
            // target, whereas the player gets a drag of zero.
            if (isPlayer)
                car.CarMove(changing ? 0.25f * c.side : 0.f, 0.f, 0.f);
            else
                car.CarMove(0.f, 0.f, changing ? 2.f * c.side : car.Car_pos.x);
        };
        for (int i = 0; i < 8; ++i) step(true);
        ASSERT_GT(car.Car_pos.x * c.side, 0.5f) << "the target moves to the side";
        // Multiplying by the side folds left and right together: a turn toward the new lane is
        // positive in both, and a turn the wrong way fails the lower bound.
        float lean = Yaw(car.Car_Mob->localRotation()) * c.side;
        EXPECT_GT(lean, 5.f) << "the nose turns toward the new lane";
        EXPECT_LT(lean, 30.f);
        for (int i = 0; i < 60; ++i) step(false);
        EXPECT_LT(std::fabs(Yaw(car.Car_Mob->localRotation())), 1.f) << "straight again once there";
    }
}

TEST(CarMotion, RootTurnsTowardTheNextWaypointOnePercentAStep) {
    RaceWorld r(false);
    GameExtension::IsGame = false;
    PlayerCarMove& car = *r.player;
    int n = car.NextWaypoint();
    // The root takes its heading from the waypoint after NextWaypoint(), so that one has to exist.
    // The world is not stepped in this test, so the index stays the same throughout.
    ASSERT_LT(n + 1, static_cast<int>(car.pathPoints.size()));
    Platform::Quaternion target = Platform::Math::Euler(0.f, 90.f, 0.f);
    car.pathPoints[n + 1]->SetRotation(target);
    car.transform().SetRotation(Platform::Math::Identity());
    car.CarMove(0.f, 0.f, 0.f);
    // One percent of the 90 degrees is 0.9.
    EXPECT_NEAR(Platform::Math::Angle(car.transform().rotation(), Platform::Math::Identity()), 0.9f, 0.05f);
    // After 501 steps, 90 * 0.99^501, about 0.6 degrees, is left, just under the limit of 1.
    for (int i = 0; i < 500; ++i) car.CarMove(0.f, 0.f, 0.f);
    EXPECT_LT(Platform::Math::Angle(car.transform().rotation(), target), 1.f);
}

TEST(CarMotion, WheelMeshesSitOnTheirWheelsAndSpinOnlyWhileTheCarMoves) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    r.hold = true;
    r.world.Step(60);
    ASSERT_TRUE(car.ISMove);
    ASSERT_FALSE(car.CatMaesh_T.empty());
    std::vector<Platform::Quaternion> before;
    for (Platform::Transform* mesh : car.CatMaesh_T) before.push_back(mesh->localRotation());
    // The rotations are compared over a single step. An angle between two rotations is at most 180
    // degrees, so over a longer stretch a wheel could come round to where it began and seem to
    // stand still.
    r.world.Step();
    for (size_t i = 0; i < car.CatMaesh_T.size(); ++i) {
        Platform::Vector3 pose;
        Platform::Quaternion rotation;
        // Mesh and collider are paired by index, so both lists have to name the wheels in the same
        // order.
        car.CarwheelCollider[i]->GetWorldPose(pose, rotation);
        EXPECT_LT(glm::length(car.CatMaesh_T[i]->position() - pose), 1e-3f) << "wheel " << i;
        EXPECT_GT(Platform::Math::Angle(car.CatMaesh_T[i]->localRotation(), before[i]), 50.f) << "wheel " << i << " spins";
    }

    r.hold = false;
    // Letting go would leave the car rolling until it slowed down, so the speed is taken away as
    // well. The wheels may still turn in the two steps that follow, which is why the rotations are
    // recorded again after them.
    car.Speed = 0.f;
    r.world.Step(2);
    ASSERT_FALSE(car.ISMove);
    before.clear();
    for (Platform::Transform* mesh : car.CatMaesh_T) before.push_back(mesh->localRotation());
    r.world.Step();
    for (size_t i = 0; i < car.CatMaesh_T.size(); ++i)
        EXPECT_LT(Platform::Math::Angle(car.CatMaesh_T[i]->localRotation(), before[i]), 1e-3f) << "wheel " << i << " stands";
}

TEST(CarMotion, CheckpointsMarkTheRespawnWaypointAndADeadCarRestartsThere) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    CarChild& body = *car.carChild;
    r.hold = true;
    ASSERT_TRUE(r.world.RunUntil([&] { return car.NextWaypoint() >= 3; }, 900));
    // The checkpoint's trigger is entered by hand. No step runs between this and the comparison,
    // so NextWaypoint() is still the value the car stored.
    body.OnTriggerEnter(*r.Thing("Desurgence", true));
    EXPECT_EQ(car.Car_ResurgenceLocation, car.NextWaypoint());

    ASSERT_TRUE(r.world.RunUntil([&] { return car.NextWaypoint() >= 8; }, 1200));
    // With the car at waypoint 8 or later this gives 3 or later, so a restart at the beginning of
    // the track or at the place of death cannot be mistaken for the right one.
    int checkpoint = car.NextWaypoint() - 5;  // well behind the car and well past the start
    car.Car_ResurgenceLocation = checkpoint;
    car.CarIsDie();
    ASSERT_TRUE(r.world.RunUntil([&] { return !car.IsDie; }, 70));
    r.world.Step();  // the restarted move places the root
    EXPECT_GE(car.NextWaypoint(), checkpoint);
    // The step after the respawn may already count the checkpoint as reached, so the next index is
    // accepted too.
    EXPECT_LE(car.NextWaypoint(), checkpoint + 1);
    EXPECT_LT(glm::length(car.transform().position() - car.pathPoints[checkpoint]->position()), 1.f);
}

TEST(CarMotion, DownforcePressesTheBodyDownWhileRacing) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    // High above the track, where no road holds it: gravity and the downforce alone act.
    car.splineMove_->Stop();
    car.transform().SetPosition(car.transform().position() + Platform::Vector3(0.f, 1000.f, 0.f));
    car.Car_Mob->SetLocalPosition(Platform::Vector3(0.f));
    car.Car_Mob->SetLocalRotation(Platform::Math::Identity());
    // Any speed left from the race would be added to the fall, so the body starts from rest.
    car.CarRig->SetVelocity(Platform::Vector3(0.f));
    car.CarRig->SetUseGravity(true);
    r.world.Step(30);  // 0.5 s
    float gravityAlone = 9.81f * 0.5f;
    // Speed gained is force / mass * time; a mass of 1500, for instance, would give 15000 / 1500 *
    // 0.5 = 5 on top of gravity's 4.9. The lower bound lies above what gravity alone can reach,
    // and the upper one would catch the force being applied twice.
    float downforce = 15000.f / car.CarRig->mass() * 0.5f;
    EXPECT_GT(-car.CarRig->velocity().y, gravityAlone + 0.5f * downforce);
    EXPECT_LT(-car.CarRig->velocity().y, gravityAlone + 1.5f * downforce);
}

TEST(CarMotion, EngineLoopStartsWithTheRaceUnderTheSoundSwitch) {
    for (bool voice : {true, false}) {
        SCOPED_TRACE(voice ? "sound on" : "sound off");
        RaceWorld r(false);
        // The switch is set before StartGame(), so that it is already in place when the engine
        // sound would start.
        GameData::Instance().IsVoice = voice;
        GameExtension::IsGame = true;
        r.menu->StartGame();
        r.world.Step(2);
        for (MoveManager* car : {static_cast<MoveManager*>(r.player), static_cast<MoveManager*>(&r.Rival(3))}) {
            Platform::AudioSource& engine = *car->CarEngine;
            EXPECT_EQ(engine.isPlaying(), voice);
            // With the sound off, only the silence matters; the source's settings are left
            // unchecked.
            if (!voice) continue;
            EXPECT_TRUE(engine.loop());
            EXPECT_FLOAT_EQ(engine.volume(), 0.7f);
            EXPECT_FLOAT_EQ(engine.spatialBlend(), 1.f);
            EXPECT_FLOAT_EQ(engine.maxDistance(), 200.f);
        }
    }
}
