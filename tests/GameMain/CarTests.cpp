// The cars in a running race: speed model, steering, clamps, progress and ranking, sounds,
// falls and respawns, shields, explosions, landings, parking.

#include <cmath>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityLogic/AICarMove.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PrimitiveColliders.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MeshRenderer.h"

#include "RaceWorld.h"

using namespace Zolvex;

// Drives the speed model with hand-set car data, so every expected number follows from the three
// values below and not from the shipped tables.
TEST(Cars, HoldingAcceleratesToTheTopSpeedAndReleasingCoasts) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    car.myCarData->m_MaxSpeed = 50.f;
    car.myCarData->m_AcceleratedSpeed = 0.5f;
    car.myCarData->m_NsitrogenMaxSpeed = 75.f;
    car.Speed = 0.f;
    r.hold = true;
    // One gain of 0.5 per frame: 99 frames from rest give 49.5, one gain short of the top speed of
    // 50.
    r.world.Step(99);
    EXPECT_NEAR(car.Speed, 49.5f, 1e-3f);
    // The extremes start far outside any real speed, so the first sampled frame replaces both.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 50; ++i) {
        r.world.Step();
        low = std::min(low, car.Speed);
        high = std::max(high, car.Speed);
    }
    // A held car is not pinned to exactly 50. It hovers around the top speed, so the check is a
    // band from 49.6 to 50.21 instead of an equality.
    EXPECT_GT(low, 49.6f);
    EXPECT_LT(high, 50.21f);

    car.Speed = 10.f;
    r.hold = false;
    // Coasting loses about 0.1 per frame, so 10 lasts roughly 100 frames: still positive after 99,
    // and exactly 0 after 101. The exact zero shows that the last loss does not carry the speed
    // below rest.
    r.world.Step(99);
    EXPECT_GT(car.Speed, 0.f);
    r.world.Step(2);
    EXPECT_EQ(car.Speed, 0.f);
}

// The car starts at its normal top speed, so any speed above 50 comes from the nitro alone.
TEST(Cars, NitroLiftsTheSpeedToItsOwnTopForFourSeconds) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    car.myCarData->m_MaxSpeed = 50.f;
    car.myCarData->m_NsitrogenMaxSpeed = 75.f;
    car.Speed = 50.f;
    r.hold = true;
    r.menu->SpeedUp();
    EXPECT_TRUE(car.IsSpeedUp);
    ASSERT_NE(car.carChild, nullptr);
    EXPECT_TRUE(car.carChild->Car_SpeedUp->activeSelf());
    // One second is enough to climb the 25 from 50 to 75, and the speed then holds there exactly
    // while the nitro lasts.
    r.world.Step(60);
    EXPECT_FLOAT_EQ(car.Speed, 75.f);
    // Together with the 60 frames above this makes 245 frames, about 4.08 s, just past the four
    // seconds. The flag and the effect object must both be off by then, and the speed already
    // falling.
    r.world.Step(185);
    EXPECT_FALSE(car.IsSpeedUp);
    EXPECT_FALSE(car.carChild->Car_SpeedUp->activeSelf());
    EXPECT_LT(car.Speed, 75.f);
}

// Calls the motion step directly, once per simulated frame, so positions can be counted in calls
// instead of world time.
TEST(Cars, SteeringTargetsAndRoadClamps) {
    RaceWorld r(false);
    GameExtension::IsGame = false;  // the cars stand; only the motion step runs
    PlayerCarMove& player = *r.player;
    AICarMove& rival = *r.menu->_AICarMoves[0];
    // The road width comes from the x scale of the waypoint the car is heading for, and half that
    // scale is the half width. A half width of 4 therefore needs a scale of 8.
    auto setHalfWidth = [](MoveManager& car, float a) { car.pathPoints[car.NextWaypoint()]->SetLocalScale({2.f * a, 1.f, 1.f}); };
    // One steering input, where the car should come to rest, and whether the input asks for more
    // than the road offers.
    struct Step {
        float xfloat;
        float expectStopNear;
        bool beyondRoad;
    };
    for (Step c : {Step{0.25f, 2.f, false}, Step{2.f, 4.f, true}, Step{-0.25f, -2.f, false}}) {
        setHalfWidth(player, 4.f);
        // The previous case leaves its steering state and position behind. All three are cleared
        // so that each case starts centred and the loop below does not end at once on an old
        // IsUpdatePos.
        player.CarMpvebili = 0.f;
        player.Car_pos.x = 0.f;
        player.IsUpdatePos = false;
        int steps = 0;
        // IsUpdatePos turns true when the target is reached. The cap of 100 calls keeps a car that
        // never arrives from hanging the run; the position check then reports it.
        while (!player.IsUpdatePos && steps < 100) {
            player.CarMove(c.xfloat, 0.f, 0.f);
            ++steps;
        }
        EXPECT_NEAR(player.Car_pos.x, c.expectStopNear, 0.11f) << c.xfloat;
        if (c.beyondRoad) {
            EXPECT_GT(player.Car_pos.x, 4.f);
            // Fifty further calls with the same input must not creep outward: the car has stopped
            // just past the edge at 4 and stays there.
            for (int i = 0; i < 50; ++i) player.CarMove(c.xfloat, 0.f, 0.f);
            EXPECT_LT(player.Car_pos.x, 4.2f);  // steering alone never reaches the 4.2 clamp
            EXPECT_TRUE(player.IsUpdatePos);
        }
    }

    setHalfWidth(rival, 4.f);
    rival.Car_pos.x = 0.f;
    std::vector<float> seen;
    // A rival aiming at 1 moves 0.2 per call but stops at 0.8, so it holds one stride short of its
    // target instead of swinging around it.
    for (int i = 0; i < 6; ++i) {
        rival.CarMove(0.f, 0.f, 1.f);
        seen.push_back(rival.Car_pos.x);
    }
    std::vector<float> expected{0.2f, 0.4f, 0.6f, 0.8f, 0.8f, 0.8f};
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-4f);
    setHalfWidth(rival, 3.f);
    rival.Car_pos.x = 3.5f;
    int pulls = 0;
    // Outside the road the clamp pulls in 0.1 per call, so 3.5 comes back to 3 in five calls. The
    // slack of 1e-3 keeps float rounding from costing a sixth.
    while (rival.Car_pos.x > 3.f + 1e-3f && pulls < 20) {
        rival.CarMove(0.f, 0.f, rival.Car_pos.x);  // aiming where it is: only the clamp acts
        ++pulls;
    }
    EXPECT_EQ(pulls, 5);

    // The second argument is the speed, and the engine pitch follows it: 1 at standstill and 3 at
    // 60.
    player.CarMove(0.f, 0.f, 0.f);
    EXPECT_FLOAT_EQ(player.CarEngine->pitch(), 1.f);
    player.CarMove(0.f, 60.f, 0.f);
    EXPECT_FLOAT_EQ(player.CarEngine->pitch(), 3.f);
}

TEST(Cars, ProgressAddsThePathBehindAndTheDistanceToTheNextWaypoint) {
    RaceWorld r(false);
    PlayerCarMove& car = *r.player;
    // Keeps the waypoint objects alive, because pathPoints holds plain pointers to their
    // transforms.
    std::vector<std::shared_ptr<Platform::GameObject>> points;
    car.pathPoints.clear();
    for (float z : {0.f, 10.f, 30.f}) {
        points.push_back(Platform::GameObject::Create("WP"));
        points.back()->transform().SetPosition({0.f, 0.f, z});
        car.pathPoints.push_back(&points.back()->transform());
    }
    car.splineMove_->Stop();
    car.splineMove_->currentPoint = 2;
    car.transform().SetPosition({0.f, 0.f, 18.f});
    car.NowNextPos = 0;
    // Heading for waypoint 2 at z 18, the car has 10 of finished path up to waypoint 1 plus 8
    // beyond it. The call also moves NowNextPos on to 1 and stores the finished 10, so it changes
    // state as well as returning a value.
    EXPECT_FLOAT_EQ(car.CarMoveFloat(), 18.f);
    EXPECT_EQ(car.NowNextPos, 1);
    EXPECT_FLOAT_EQ(car.CartotalDistance, 10.f);

    // On the lead-in to the start line (waypoint 0) a car nearer the line is further on.
    car.splineMove_->currentPoint = 0;
    // The call above stored a finished stretch, which has to go before progress is measured from
    // the start again.
    car.NowNextPos = 0;
    car.CartotalDistance = 0.f;
    car.transform().SetPosition({0.f, 0.f, -12.f});
    float farBack = car.CarMoveFloat();
    car.transform().SetPosition({0.f, 0.f, -3.f});
    float nearLine = car.CarMoveFloat();
    // Progress before the line is negative, so it rises steadily through the start: -12, then -3,
    // then 4 once past waypoint 0. Rankings can compare cars on both sides of the line.
    EXPECT_FLOAT_EQ(farBack, -12.f);
    EXPECT_FLOAT_EQ(nearLine, -3.f);
    car.splineMove_->currentPoint = 1;  // past the line
    car.transform().SetPosition({0.f, 0.f, 4.f});
    EXPECT_FLOAT_EQ(car.CarMoveFloat(), 4.f);
}

TEST(Cars, EveryCarRanksEveryFrameAndRivalsDriveOnTheirOwn) {
    RaceWorld r;
    r.hold = true;
    r.world.Step(600);
    MapLogic& map = *r.menu->_map;
    EXPECT_EQ(map.Int_Car, 6);
    std::vector<int> ranks;
    for (int i = 0; i < 6; ++i) {
        MoveManager* car = map.Car_Ranking[i].Get();
        ASSERT_NE(car, nullptr);
        EXPECT_GE(car->Car_Ranking, 1);
        EXPECT_LE(car->Car_Ranking, 6);
        EXPECT_GT(car->_CartotalDistance, 50.f) << "car " << i << " barely moved";
        ranks.push_back(map.GetCar_Ranking(car));
    }
    // Index 0 is left out because the cast to AICarMove holds for the rivals alone.
    for (int i = 1; i < 6; ++i) {
        auto* rival = static_cast<AICarMove*>(map.Car_Ranking[i].Get());
        EXPECT_GE(rival->JiaSpeed, 0.3f);
        EXPECT_LE(rival->JiaSpeed, 0.6f);
        EXPECT_LE(rival->Speed, rival->MaxSpeed);
        EXPECT_GT(rival->time_Max, 0.f);  // the first racing frame chose a lane at once
        ASSERT_NE(rival->carChild, nullptr);
        // The rank label has to be visible only while the rival is still racing.
        EXPECT_TRUE(rival->isGameOver || rival->carChild->Ranking->activeSelf());
    }
}

TEST(Cars, RivalReachesItsTopSpeedAndDragsAccordingly) {
    RaceWorld r;
    AICarMove& rival = *r.menu->_AICarMoves[0];
    rival.JiaSpeed = 0.5f;
    rival.MaxSpeed = 80.f;
    rival.Speed = 0.f;
    // At 0.5 per frame, 159 frames give 79.5. The 160th reaches 80, and the frames after it must
    // not go past.
    r.world.Step(159);
    ASSERT_FALSE(rival.IsDie);  // level 1 has nothing that kills in its first seconds
    EXPECT_NEAR(rival.Speed, 79.5f, 1e-3f);
    r.world.Step(3);
    EXPECT_FLOAT_EQ(rival.Speed, 80.f);
    EXPECT_FLOAT_EQ(rival.CarRig->drag(), 10.f);
}

TEST(Cars, EffectSoundsTakeTheThreeSourcesInTurnUnderTheSoundSwitch) {
    RaceWorld r(false);
    PlayerCarMove& car = *r.player;
    auto clip = car.carChild->pozhuang;
    std::vector<int> slots;
    car.soundid = 0;
    for (int i = 0; i < 4; ++i) {
        // The slot is read before each call, so the list shows the source that call uses. Four
        // calls wrap from 2 back to 0 and leave the next slot at 1.
        slots.push_back(car.soundid);
        car.PlayeSound(clip);
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 0}));
    GameData::Instance().IsVoice = false;
    // With the sound switch off the call does not even use up a turn, so the slot stays at 1.
    car.PlayeSound(clip);
    EXPECT_EQ(car.soundid, 1);
}

TEST(Cars, FallRespawnsAtTheLastCheckpointFromRest) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    r.hold = true;
    r.world.Step(120);
    // The checkpoint is set by hand, so the place of the respawn does not depend on how far the
    // car got in two seconds.
    car.Car_ResurgenceLocation = 3;
    car.Car_Mob->SetLocalPosition({0.f, -31.f, 0.f});
    car.CarMove(0.f, car.Speed, 0.f);  // sees the fall
    EXPECT_TRUE(car.IsDie);
    EXPECT_EQ(r.world.trace.Named("car.fall").size(), 1u);
    // Half a second after the fall the car is still out and has lost its speed. By 65 frames,
    // about 1.08 s, it is back.
    r.world.Step(30);
    EXPECT_TRUE(car.IsDie);
    EXPECT_EQ(car.Speed, 0.f);
    r.world.Step(35);
    EXPECT_FALSE(car.IsDie);
    EXPECT_LT(std::fabs(car.Car_pos.x), 0.01f);
    // The car is driving again by now, so it may already head for the waypoint after checkpoint 3.
    EXPECT_LE(car.splineMove_->currentPoint, 4);
    EXPECT_LE(car.Speed, 6.f * car.myCarData->m_AcceleratedSpeed);  // a few frames from rest
}

TEST(Cars, ShieldAbsorbsObstaclesForThreeBlinkingSecondsAtTheCostOfOne) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    CarChild& body = *car.carChild;
    GameData::Instance().Shield = 2;
    body._Start();
    Platform::Collider* first = r.Thing("Baozha", false);
    Platform::Collider* second = r.Thing("Baozha", false);
    Platform::Collision hit;
    hit.collider = first;
    hit.thisCollider = r.BodyCollider(car);
    body.OnCollisionEnter(hit);
    EXPECT_TRUE(car.IsBoolPoZhuang);
    EXPECT_FALSE(car.IsDie);
    auto renderer = body.gameObject().GetComponentsInChildren<Platform::MeshRenderer>(true).front();
    // Frames are 1/60 s, and the samples follow the blink: hidden at 0.1 s, shown at 0.3 s and
    // hidden again at 0.65 s.
    r.world.Step(6);  // 0.1 s
    EXPECT_FALSE(renderer->enabled());
    r.world.Step(12);  // 0.3 s
    EXPECT_TRUE(renderer->enabled());
    r.world.Step(21);  // 0.65 s
    EXPECT_FALSE(renderer->enabled());
    r.world.Step(21);  // a second obstacle 1 s after the first
    hit.collider = second;
    body.OnCollisionEnter(hit);
    // This ends 185 frames, about 3.08 s, after the first hit but only about 2.08 s after the
    // second. The second obstacle therefore neither extends the protection nor costs another
    // shield, and the count goes from 2 to 1.
    r.world.Step(125);
    EXPECT_FALSE(car.IsBoolPoZhuang);
    EXPECT_EQ(GameData::Instance().Shield, 1);
    EXPECT_TRUE(renderer->enabled());
    // Rivals are racing too and may explode, so the last record only has to belong to another car.
    EXPECT_TRUE(r.world.trace.Named("car.explode").empty() || r.world.trace.Named("car.explode").back()["id"] != car.Id());
}

TEST(Cars, ArrivingWhileTheShieldBlinksEndsTheBlinkVisibleAndChargesTheShield) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    CarChild& body = *car.carChild;
    GameData::Instance().Shield = 2;
    body._Start();
    Platform::Collision hit;
    hit.collider = r.Thing("Baozha", false);
    hit.thisCollider = r.BodyCollider(car);
    body.OnCollisionEnter(hit);
    r.world.Step(6);  // 0.1 s into the blink: hidden
    auto renderers = body.gameObject().GetComponentsInChildren<Platform::MeshRenderer>(true);
    // The arrival must fall in a hidden phase, or the visibility check at the end would prove
    // nothing.
    ASSERT_FALSE(renderers.front()->enabled());
    car.splineMove_->Stop();
    car.splineMove_->currentPoint = static_cast<int>(car.pathPoints.size());  // past the last waypoint
    r.world.Step();
    ASSERT_EQ(r.world.trace.Named("race.finish").size(), 1u);
    // Arrival ends the protection and charges the shield within that same frame instead of waiting
    // for the three seconds to pass.
    EXPECT_FALSE(car.IsBoolPoZhuang);
    EXPECT_EQ(GameData::Instance().Shield, 1);
    r.world.Step(120);  // the finish flight
    for (Platform::MeshRenderer* renderer : renderers) EXPECT_TRUE(renderer->enabled()) << renderer->gameObject().name();
    EXPECT_EQ(GameData::Instance().Shield, 1);
}

TEST(Cars, ExplosionsRespawnAndShieldsDoNotGuardZones) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    CarChild& body = *car.carChild;
    GameData::Instance().Shield = 0;
    Platform::Collision hit;
    hit.collider = r.Thing("Baozha", false);
    hit.thisCollider = r.BodyCollider(car);
    body.IsBaozha = true;
    body.OnCollisionEnter(hit);
    EXPECT_TRUE(car.IsDie);
    EXPECT_TRUE(body.Car_Explode->activeSelf());
    EXPECT_FALSE(body.IsBaozha);
    // The first explosion disarmed the body, so repeating the same contact adds no second record.
    body.OnCollisionEnter(hit);  // disarmed: nothing at all
    EXPECT_EQ(r.world.trace.Named("car.explode").size(), 1u);
    r.world.Step(65);
    EXPECT_FALSE(car.IsDie);
    EXPECT_TRUE(body.IsBaozha);  // the explosion effect ended and armed it again

    GameData::Instance().Shield = 3;
    AICarMove& rival = *r.menu->_AICarMoves[1];
    rival.carChild->IsBaozha = true;
    rival.carChild->OnTriggerEnter(*r.Thing("BaoZha_", true));
    body.IsBaozha = true;
    body.OnTriggerEnter(*r.Thing("BaoZha_", true));
    auto explosions = r.world.trace.Named("car.explode");
    // One record each, in call order: the obstacle hit above, the rival's zone and the player's
    // zone. Three shields in hand did not stop the last one.
    ASSERT_EQ(explosions.size(), 3u);
    EXPECT_EQ(explosions[1]["id"], rival.Id());
    EXPECT_EQ(explosions[2]["cause"], "zone");
    EXPECT_TRUE(car.IsDie);
}

TEST(Cars, LongFlightsExplodeAndHardLandingsShowTheCrash) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    CarChild& body = *car.carChild;
    Platform::Collider* road = r.Thing("Map", true);
    struct Case {
        float airborne;
        bool landingEffect;
    };
    for (Case c : {Case{0.5f, false}, Case{0.7f, true}}) {
        // The time in the air is set directly. The landing effect starts somewhere between 0.5 s
        // and 0.7 s, and shorter hops land without it.
        body.times = c.airborne;
        body.Issuspend = false;
        body.Car_crash->SetActive(false);
        body.OnTriggerEnter(*road);
        EXPECT_TRUE(body.Issuspend);
        EXPECT_EQ(body.Car_crash->activeSelf(), c.landingEffect) << c.airborne;
        r.world.Step(15);
    }
    body.OnTriggerExit(*road);
    EXPECT_FALSE(car.BoolInfloor);
    EXPECT_TRUE(body.CarRig->useGravity());
    // The flight timer on its own (the real road under the car would end the flight).
    body.Issuspend = false;
    body.times = 0.f;
    body.IsBaozha = true;
    // Update is called without stepping the world. The limit lies between 294 frames (4.9 s) and
    // 306 frames (5.1 s), and reaching it counts as an explosion with its own cause.
    for (int i = 0; i < 294; ++i) body.Update();  // 4.9 s of 1/60 s frames
    EXPECT_FALSE(car.IsDie);
    for (int i = 0; i < 12; ++i) body.Update();  // 5.1 s
    EXPECT_TRUE(car.IsDie);
    EXPECT_EQ(r.world.trace.Named("car.explode").back()["cause"], "flight");
}

TEST(Cars, AccessoryVariantAndParkingAtTheRankSlot) {
    RaceWorld r(false);
    CarChild& body = *r.player->carChild;
    ASSERT_GE(body.Cat_T.size(), 2u);
    body.Car_TStart(3);
    for (Platform::GameObject* group : body.Cat_T) {
        for (int i = 0; i < 10; ++i) EXPECT_EQ(group->transform().GetChild(i)->gameObject().activeSelf(), i == 3);
    }
    // The variants are numbered 0 to 9, so 12 matches no child and hides the whole group instead
    // of failing.
    body.Car_TStart(12);
    for (Platform::GameObject* group : body.Cat_T) {
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(group->transform().GetChild(i)->gameObject().activeSelf());
    }

    PlayerCarMove& car = *r.player;
    car.SetBodyKinematic(true);
    car.ISMove = true;
    // Ranks count from 1 and the parking slots from 0, so rank 3 parks at CarDest[2]. The move
    // takes about one second, and ISMove drops once it is done.
    car.Atteindrelafin(3);
    r.world.Step(61);
    Platform::Vector3 slot = r.menu->_map->CarDest[2];
    EXPECT_LT(glm::length(car.Car_Mob->position() - slot), 0.05f);
    EXPECT_FALSE(car.ISMove);
}
