// The rival cars: their own acceleration and top speed, a new lane every few seconds, the
// rank label, the respawn from rest, the arrival, the dressing, and racing on after the
// player's finish.

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/TextMesh.h"

#include "RaceWorld.h"

using namespace Zolvex;

TEST(Rivals, EachDrawsItsOwnAccelerationAndTopSpeed) {
    RaceWorld r(false);
    // Equal speeds collapse into one entry, so five entries mean five different draws.
    std::set<float> tops;
    for (int i = 0; i < 5; ++i) {
        AICarMove& rival = r.Rival(i);
        EXPECT_GE(rival.JiaSpeed, 0.3f);
        EXPECT_LE(rival.JiaSpeed, 0.6f);
        EXPECT_GE(rival.MaxSpeed, 60.f);
        EXPECT_LE(rival.MaxSpeed, 110.f);
        tops.insert(rival.MaxSpeed);
    }
    EXPECT_EQ(tops.size(), 5u) << "every rival draws its own";
}

TEST(Rivals, AreDrawnFromTheSevenCars) {
    RaceWorld r(false);
    std::set<int> types;
    for (int i = 0; i < 5; ++i) {
        int type = r.Rival(i).carData->TypeId();
        EXPECT_GE(type, 10001);
        EXPECT_LE(type, 10007);
        types.insert(type);
    }
    // Two rivals may share a car; only all five sharing one fails.
    EXPECT_GT(types.size(), 1u) << "not five of one car";
}

// Samples the rivals after each frame and takes a changed CarPlace as a new lane, then checks the
// time between changes. Each rival's history opens with the lane it already holds at frame 0.
TEST(Rivals, ChooseALaneAtOnceThenEveryThreeToFiveSecondsAndDriftToIt) {
    RaceWorld r;  // two racing frames have run
    struct Lane {
        int frame;
        float place;
    };
    std::vector<std::vector<Lane>> lanes(5);
    std::vector<float> breadth(5);
    for (int i = 0; i < 5; ++i) {
        AICarMove& rival = r.Rival(i);
        EXPECT_GE(rival.time_Max, 3.f) << "the first racing frame chose a lane";
        EXPECT_LE(rival.time_Max, 5.f);
        EXPECT_LE(std::fabs(rival.CarPlace), rival.Map_breadth);
        lanes[i].push_back({0, rival.CarPlace});
        breadth[i] = rival.Map_breadth;
    }
    std::vector<bool> died(5, false);
    // Position and road width are kept from the frame before. When a change is seen, the car may
    // already be moving to the new lane and the width may have changed in the same step, so the
    // old values are the ones to compare with.
    std::vector<float> lastPos(5);
    for (int i = 0; i < 5; ++i) lastPos[i] = r.Rival(i).Car_pos.x;
    // 660 frames, 11 s at 60 frames a second. With no lane held longer than 5 s, two changes fall
    // within the first 10 s, which gives the three entries required below.
    const int frames = 11 * 60;
    for (int frame = 1; frame <= frames; ++frame) {
        r.world.Step();
        for (int i = 0; i < 5; ++i) {
            AICarMove& rival = r.Rival(i);
            SCOPED_TRACE("rival " + std::to_string(i) + " frame " + std::to_string(frame));
            if (rival.CarPlace != lanes[i].back().place) {
                // The lane held until now was reached, unless the car died on the way.
                if (!died[i]) {
                    EXPECT_LT(std::fabs(lastPos[i] - lanes[i].back().place), 0.45f) << "drifted to its lane";
                }
                EXPECT_LE(std::fabs(rival.CarPlace), breadth[i] + 1e-4f) << "on the road";
                lanes[i].push_back({frame, rival.CarPlace});
                // A new lane starts with a clean record; the line after this block sets the mark
                // again if the car is dead in this same frame.
                died[i] = false;
            }
            died[i] = died[i] || rival.IsDie;
            breadth[i] = rival.Map_breadth;
            lastPos[i] = rival.Car_pos.x;
        }
    }
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("rival " + std::to_string(i));
        ASSERT_GE(lanes[i].size(), 3u) << "a new lane every 3 to 5 s";
        for (size_t k = 1; k < lanes[i].size(); ++k) {
            // Changes at frames 200 and 440 are 240 frames apart, so 4 s. The slack of 0.05 s is
            // three frames.
            float seconds = (lanes[i][k].frame - lanes[i][k - 1].frame) / 60.f;
            EXPECT_GE(seconds, 3.f - 0.05f);
            EXPECT_LE(seconds, 5.f + 0.05f);
        }
        EXPECT_GT(frames - lanes[i].back().frame, 0);
        // The last lane has no change after it, so only its age at the end of the run can be
        // checked, against the upper limit.
        EXPECT_LE((frames - lanes[i].back().frame) / 60.f, 5.05f) << "no lane held longer than 5 s";
    }
}

TEST(Rivals, LabelShowsTheRankOfTheFrameBeforeAndArrivalParksAtThatRank) {
    RaceWorld r;
    r.world.Step(60);
    std::vector<int> ranks;
    // Read before the step, since the label drawn in a frame shows the rank from the frame before.
    for (int i = 0; i < 5; ++i) ranks.push_back(r.Rival(i).Car_Ranking);
    r.world.Step();
    for (int i = 0; i < 5; ++i) {
        CarChild& body = *r.Rival(i).carChild;
        EXPECT_TRUE(body.Ranking->activeSelf()) << i;
        EXPECT_EQ(body.Ranking_text->text(), std::to_string(ranks[i])) << i;
    }

    AICarMove& rival = r.Rival(2);
    RaceWorld::PassTheEnd(rival);
    // Taken before the step that registers the arrival, as this rank picks the parking spot.
    // CarDest counts from 0, so rank 3 parks at CarDest[2].
    int rank = rival.Car_Ranking;
    r.world.Step();
    EXPECT_TRUE(rival.isGameOver);
    EXPECT_FALSE(rival.carChild->Ranking->activeSelf()) << "no label after the finish";
    // Just over a second for the car to roll to its spot.
    r.world.Step(61);
    EXPECT_LT(glm::length(rival.Car_Mob->position() - r.menu->_map->CarDest[rank - 1]), 0.5f) << "rank " << rank;
}

TEST(Rivals, DyingRivalStandsStillAndStartsAgainFromRest) {
    RaceWorld r;
    AICarMove& rival = r.Rival(0);
    r.world.Step(60);
    // The car must be moving first, or the standstill below would prove nothing.
    ASSERT_GT(rival.Speed, 10.f);
    rival.CarIsDie();
    r.world.Step(30);
    // Held at 0 each frame; the frame's own acceleration is all it has.
    EXPECT_FLOAT_EQ(rival.Speed, rival.JiaSpeed);
    ASSERT_TRUE(r.world.RunUntil([&] { return !rival.IsDie; }, 40));
    // RunUntil may notice the revival a frame late, so up to two frames of acceleration are
    // allowed: with a JiaSpeed of 0.5 the limit is about 1, far below the speed before the death.
    EXPECT_LE(rival.Speed, 2.f * rival.JiaSpeed + 1e-4f);
}

TEST(Rivals, KeepRacingAfterThePlayersFinish) {
    RaceWorld r;
    r.hold = true;
    r.world.Step(60);
    RaceWorld::PassTheEnd(*r.player);
    // The rival is sent past the end only after the player's race is over, so its arrival has to
    // be handled in that state.
    ASSERT_TRUE(r.world.RunUntil([] { return GameExtension::GameOver; }, 200));
    AICarMove& rival = r.Rival(0);
    RaceWorld::PassTheEnd(rival);
    int rank = rival.Car_Ranking;
    r.world.Step();
    EXPECT_TRUE(rival.isGameOver) << "it arrives";
    EXPECT_FALSE(rival.carChild->Ranking->activeSelf());
    // The other rivals have either arrived as well or still show their label, which means they are
    // still racing.
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(r.Rival(i).isGameOver || r.Rival(i).carChild->Ranking->activeSelf()) << i;
    r.world.Step(61);
    EXPECT_LT(glm::length(rival.Car_Mob->position() - r.menu->_map->CarDest[rank - 1]), 0.5f) << "parked at rank " << rank;
}

TEST(Rivals, WearNoShieldAndARandomAccessoryAndPaint) {
    RaceWorld r(false);
    for (int i = 0; i < 5; ++i) {
        r.Rival(i).carChild->Car_Shield->SetActive(true);  // whatever the template shows
        // Dressing runs again after the shield was forced on, so a hidden shield below cannot just
        // be the template's state.
        r.Rival(i).carChild->_Start();
    }
    r.world.Step(3);  // the paints load
    int variantZero = 0;
    std::set<std::string> paints;
    for (int k = 1; k <= 12; ++k) paints.insert(AssetUtility::GetMaterialAsset(100000 + k));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("rival " + std::to_string(i));
        CarChild& body = *r.Rival(i).carChild;
        EXPECT_FALSE(body.Car_Shield->activeSelf());
        ASSERT_FALSE(body.Cat_T.empty());
        // Stays -1 when no accessory is active, which does not count as variant 0.
        int shown = -1;
        for (int v = 0; v < 10; ++v) {
            if (body.Cat_T[0]->transform().GetChild(v)->gameObject().activeSelf()) shown = v;
        }
        variantZero += shown == 0;
        for (Platform::MeshRenderer* renderer : body.Carrenderers)
            EXPECT_EQ(paints.count(renderer->material()), 1u) << renderer->material();
        // Paint is drawn per car, not per renderer, so the first and last renderers must match.
        EXPECT_EQ(body.Carrenderers.front()->material(), body.Carrenderers.back()->material());
    }
    // Single rivals may well draw variant 0; only all five showing it fails.
    EXPECT_LT(variantZero, 5) << "the accessory is drawn, not the template's";
}
