/*
 * Checks a mover that drives an object along a curve through waypoints, by running a real engine
 * in fixed frames and comparing position and waypoint index with numbers worked out by hand. The
 * fixture builds the waypoints as child objects and puts the mover on a second object; Run then
 * advances the engine and samples both. Many expectations rest on one relation: at 60 frames to
 * the second, distance is speed times frames over 60. Setting the path starts the move at once, so
 * tests set speed, mode and start point before it and use ChangeSpeed afterwards.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Motion/PathManager.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Motion/TweenManager.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"

#include "TempDir.h"

namespace Platform {
namespace {

constexpr float kDt = 1.f / 60.f;

EngineDef Def(const TempDir& dir) {
    EngineDef def;
    def.assetRoot = dir.Path().string();
    return def;
}

// A winding track: straights, a bend to the right and one back, a climb.
const std::vector<Vector3> kTrack = {{0, 0, 0},   {0, 0, 20},  {5, 0, 40},   {20, 0, 50},
                                     {35, 0, 60}, {40, 2, 80}, {40, 4, 100}, {30, 4, 115}};

// One frame of a follower: where it is and the waypoint it heads for.
struct Sample {
    // Both values are read after the frame has run, so sample i describes the state after i + 1
    // frames; run[59] is the state after one second.
    Vector3 position;
    int currentPoint;
};

class PathMoverTest : public ::testing::Test {
protected:
    PathMoverTest() : engine(Def(dir)) {}

    // Adds one child per point, named WP0, WP1 and so on, in list order, since child order is what
    // decides waypoint order. The fixture's path is replaced, so a test that needs the previous
    // one must keep its own pointer. An empty list gives a path without waypoints.
    PathManager* MakePath(const std::vector<Vector3>& points) {
        path = GameObject::Create("Path");
        for (size_t i = 0; i < points.size(); ++i) {
            auto wp = GameObject::Create("WP" + std::to_string(i), &path->transform());
            wp->transform().SetPosition(points[i]);
        }
        return path->AddComponent<PathManager>();
    }
    // Replaces the fixture's car. Run reads the position from that member but the index from its
    // argument, so the mover passed to Run must be the one made last.
    SplineMove* MakeFollower(Vector3 at = Vector3(0.f)) {
        car = GameObject::Create("Car");
        car->transform().SetPosition(at);
        return car->AddComponent<SplineMove>();
    }
    std::vector<Sample> Run(SplineMove* mover, int frames) {
        std::vector<Sample> out;
        for (int i = 0; i < frames; ++i) {
            engine.Frame(kDt);
            out.push_back({car->transform().position(), mover->currentPoint});
        }
        return out;
    }

    // Declared before the engine because the engine's constructor reads the folder's path. Members
    // are destroyed in reverse, so both object references go first, then the engine, then the
    // folder.
    TempDir dir;
    Engine engine;
    std::shared_ptr<GameObject> path;
    std::shared_ptr<GameObject> car;
};

TEST_F(PathMoverTest, PathPointsAreTheChildrenInOrderTakenWhenFirstAsked) {
    PathManager* manager = MakePath({{0, 0, 0}, {0, 0, 5}, {0, 0, 9}});
    std::vector<Transform*> points = manager->GetPathPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2]->gameObject().name(), "WP2");
    // The list was taken by the first GetPathPoints call, so a child added now does not join it.
    GameObject::Create("Late", &path->transform());
    EXPECT_EQ(manager->GetPathPoints().size(), 3u);
    GameObject::Destroy(&points[1]->gameObject());
    // A frame runs between the destroy and the check. The dead waypoint then drops out of the list
    // already taken, and WP2 moves up from index 2 to index 1.
    engine.Frame(kDt);
    ASSERT_EQ(manager->GetPathPoints().size(), 2u);
    EXPECT_EQ(manager->GetPathPoints()[1]->gameObject().name(), "WP2");
}

TEST_F(PathMoverTest, FollowsEveryWaypointInOrderAtConstantSpeed) {
    SplineMove* mover = MakeFollower();
    // A starting turn of 45 degrees gives the rotation check at the end something to detect: a
    // follower that faced along its path would lose it.
    car->transform().SetEulerAngles({0.f, 45.f, 0.f});
    mover->speed = 10.f;
    mover->SetPath(MakePath(kTrack));
    // Twenty seconds at 10 units per second allow 200 units. The straight lines between the
    // waypoints add up to about 135.5, which leaves ample room for the longer curve, so the move
    // has ended by the last sample.
    std::vector<Sample> run = Run(mover, 60 * 20);
    const int count = static_cast<int>(kTrack.size());

    // The waypoint index only grows, and ends one past the last waypoint.
    for (size_t i = 1; i < run.size(); ++i) ASSERT_GE(run[i].currentPoint, run[i - 1].currentPoint);
    EXPECT_EQ(run.back().currentPoint, count);
    EXPECT_EQ(mover->currentPoint, count);
    // The handle is empty once the move has ended, which is how the mover shows that nothing is
    // running.
    EXPECT_FALSE(mover->tween);
    EXPECT_EQ(run.back().position, kTrack.back());

    // Each waypoint is passed (within one frame's travel) in order, and the index moves past it there.
    const float step = 10.f * kDt;
    // Carries the closest frame of the previous waypoint, so that passing them out of order fails
    // even if each is touched.
    size_t lastFrame = 0;
    for (int k = 0; k < count; ++k) {
        size_t closest = 0;
        for (size_t i = 0; i < run.size(); ++i) {
            // The strict comparison keeps the earliest of equal frames. That matters for the last
            // waypoint, where the object stands still after arriving.
            if (Math::Distance(run[i].position, kTrack[k]) < Math::Distance(run[closest].position, kTrack[k])) closest = i;
        }
        EXPECT_LE(Math::Distance(run[closest].position, kTrack[k]), step) << "waypoint " << k;
        EXPECT_GE(closest, lastFrame) << "waypoint " << k;
        lastFrame = closest;
        // The closest sample may lie just before the waypoint, so the index is given one more
        // frame to move on. The clamp keeps the lookup inside the run when the closest frame is
        // the last.
        EXPECT_GE(run[std::min(closest + 1, run.size() - 1)].currentPoint, k + 1) << "waypoint " << k;
    }

    // Constant speed along the arc, away from the ends.
    size_t arrived = 0;
    while (arrived < run.size() && run[arrived].currentPoint < count) ++arrived;
    ASSERT_GT(arrived, 20u);
    // Leaves out the first and last steps, where a frame may cover only part of its distance.
    // Writing i + 2 < arrived rather than subtracting keeps the unsigned arithmetic from wrapping.
    for (size_t i = 2; i + 2 < arrived; ++i) {
        float travelled = Math::Distance(run[i].position, run[i - 1].position);
        ASSERT_NEAR(travelled, step, step * 0.03f) << "frame " << i;
    }
    // The duration is the curve length over the speed.
    EXPECT_NEAR(static_cast<double>(arrived) * kDt, mover->Curve().Length() / 10.0, 2.0 * kDt);
    // The follower never turns its object.
    EXPECT_NEAR(Math::Angle(car->transform().rotation(), Math::Euler(0.f, 45.f, 0.f)), 0.f, 1e-4f);
}

// ChangeSpeed leaves the curve alone and scales the running tween by new speed over the speed it
// started with: 20 / 10 gives 2. Zero and negative speeds both give a scale of 0. The distances
// add up as 30 frames at 10 for 5 units, none while stopped, then 30 frames at 20 for 10 more, so
// z is 15.
TEST_F(PathMoverTest, SpeedRuleStopsAndRescalesTheMove) {
    SplineMove* mover = MakeFollower();
    mover->speed = 10.f;
    mover->SetPath(MakePath({{0, 0, 0}, {0, 0, 100}}));
    Run(mover, 30);
    Vector3 halfSecond = car->transform().position();
    EXPECT_NEAR(halfSecond.z, 5.f, 0.05f);

    mover->ChangeSpeed(0.f);
    EXPECT_EQ(mover->tween->timeScale, 0.f);
    Run(mover, 60);
    EXPECT_EQ(car->transform().position(), halfSecond);

    mover->ChangeSpeed(20.f);
    EXPECT_EQ(mover->speed, 20.f);
    EXPECT_EQ(mover->originSpeed, 10.f);
    EXPECT_FLOAT_EQ(mover->tween->timeScale, 2.f);
    Run(mover, 30);
    EXPECT_NEAR(car->transform().position().z, 15.f, 0.05f);

    mover->ChangeSpeed(-3.f);
    EXPECT_EQ(mover->tween->timeScale, 0.f);
}

TEST_F(PathMoverTest, TinyBaseSpeedStillDrivesAtTheSetSpeed) {
    // The respawn: rebuilt at speed 0.00001 from a waypoint, stopped, then driven at 60.
    SplineMove* mover = MakeFollower();
    mover->moveToPath = false;
    mover->startPoint = 1;
    mover->speed = 0.00001f;
    mover->SetPath(MakePath({{0, 0, 0}, {0, 0, 500}, {0, 0, 1500}, {0, 0, 2500}}));
    // No frame has run yet: with moveToPath off, SetPath itself puts the object on the start
    // waypoint.
    EXPECT_EQ(car->transform().position(), Vector3(0, 0, 500));
    mover->ChangeSpeed(0.f);
    Run(mover, 30);
    EXPECT_EQ(car->transform().position(), Vector3(0, 0, 500));
    mover->ChangeSpeed(60.f);
    Run(mover, 60);
    // One second at 60 from z 500 gives 560. With a base speed of 0.00001 the ratio of speeds is
    // about six million, so this also checks that precision survives such a scale.
    EXPECT_NEAR(car->transform().position().z, 560.f, 0.1f);
    EXPECT_EQ(mover->currentPoint, 2);
}

// In this mode speed is the number of seconds for the whole path. The 40 units in 2 s make 20
// units per second, so z is 20 after one second. ChangeSpeed(4) turns the ratio round, 2 / 4 =
// 0.5, and the next second adds 10. The last 10 units need 60 more frames: after 55 the index is
// still 2, and 10 frames later it is 3, one past the end.
TEST_F(PathMoverTest, TimeModeLastsSpeedSeconds) {
    SplineMove* mover = MakeFollower();
    mover->timeValue = SplineMove::TimeValue::Time;
    mover->speed = 2.f;
    mover->SetPath(MakePath({{0, 0, 0}, {0, 0, 10}, {0, 0, 40}}));
    Run(mover, 60);
    EXPECT_NEAR(car->transform().position().z, 20.f, 0.1f);
    mover->ChangeSpeed(4.f);  // twice as many seconds: half as fast
    EXPECT_FLOAT_EQ(mover->tween->timeScale, 0.5f);
    Run(mover, 60);
    EXPECT_NEAR(car->transform().position().z, 30.f, 0.1f);
    Run(mover, 55);
    EXPECT_EQ(mover->currentPoint, 2);
    Run(mover, 10);
    EXPECT_EQ(mover->currentPoint, 3);
}

TEST_F(PathMoverTest, MoveToPathJoinsFromHereOtherwiseJumpsToTheStartPoint) {
    const std::vector<Vector3> line = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}};
    struct Case {
        bool moveToPath;
        int startPoint;
        Vector3 afterStart;     // position right after StartMove
        int pointAfterStart;    // currentPoint right after StartMove
        float zAfterOneSecond;  // at speed 5
    };
    const Case cases[] = {
        {true, 2, Vector3(6, 0, 20), 2, 0.f},  // joins waypoint 2 from the side, then on to 30
        {false, 2, Vector3(0, 0, 20), 3, 25.f},
        {false, 0, Vector3(0, 0, 0), 1, 5.f},
    };
    // The speed is left at its default of 5. In the joining case the start is 6 units from
    // waypoint 2, so 60 frames cover 5 of them and 120 frames end about 4 units beyond it, short
    // of z 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "moveToPath " << c.moveToPath << " startPoint " << c.startPoint);
        SplineMove* mover = MakeFollower({6.f, 0.f, 20.f});
        mover->moveToPath = c.moveToPath;
        mover->startPoint = c.startPoint;
        mover->SetPath(MakePath(line));
        EXPECT_EQ(car->transform().position(), c.afterStart);
        EXPECT_EQ(mover->currentPoint, c.pointAfterStart);
        std::vector<Sample> run = Run(mover, 120);
        if (c.moveToPath) {
            EXPECT_LT(Math::Distance(run.front().position, {6.f, 0.f, 20.f}), 0.1f);
            EXPECT_EQ(run[59].currentPoint, 2);  // 5 units: still on the way in
            EXPECT_EQ(run.back().currentPoint, 3);
            EXPECT_LT(run.back().position.z, 30.f);
        } else {
            EXPECT_NEAR(run[59].position.z, c.zAfterOneSecond, 0.05f);
            for (const Sample& s : run) EXPECT_GE(s.position.z, 10.f * c.startPoint - 1e-3f);  // never goes back
        }
        // Removed at once, without a frame in between, so the next case starts with neither object
        // in the scene. The follower goes before the path its mover points to.
        GameObject::DestroyImmediate(car.get());
        GameObject::DestroyImmediate(path.get());
    }
}

TEST_F(PathMoverTest, RestartsFromAGivenWaypoint) {
    SplineMove* mover = MakeFollower();
    mover->SetPath(MakePath(kTrack));
    Run(mover, 60);
    EXPECT_EQ(mover->currentPoint, 1);
    // Keeps a handle to the first tween, because SetPath replaces the mover's own and the old one
    // could not be asked afterwards.
    TweenHandle first = mover->tween;
    mover->moveToPath = false;
    mover->startPoint = 4;
    mover->SetPath(mover->pathContainer);
    EXPECT_FALSE(first->IsActive());
    EXPECT_EQ(car->transform().position(), kTrack[4]);
    // From waypoint 4 the straight lines to the end add up to about 59 units; 15 s at the default
    // speed of 5 allow 75.
    std::vector<Sample> run = Run(mover, 60 * 15);
    EXPECT_EQ(run.front().currentPoint, 5);
    EXPECT_EQ(run.back().currentPoint, static_cast<int>(kTrack.size()));
    EXPECT_EQ(run.back().position, kTrack.back());
}

TEST_F(PathMoverTest, OneWaypointIsReachedAndNoWaypointsIsRefused) {
    SplineMove* mover = MakeFollower({0.f, 0.f, -5.f});
    mover->SetPath(MakePath({{0, 0, 0}}));
    // The waypoint is 5 units away and 90 frames at the default speed of 5 allow 7.5, so the move
    // has finished.
    Run(mover, 90);
    EXPECT_EQ(car->transform().position(), Vector3(0.f));
    EXPECT_EQ(mover->currentPoint, 1);
    EXPECT_FALSE(mover->tween);

    // Created after the first half so that it holds messages from the refused paths alone. An
    // empty path and a null one are reported differently, and both messages name the object.
    LogCapture cap;
    SplineMove* idle = MakeFollower({1.f, 2.f, 3.f});
    idle->SetPath(MakePath({}));
    Run(idle, 10);
    EXPECT_TRUE(cap.Contains({"SplineMove", "'Car'", "no waypoints"}));
    EXPECT_FALSE(idle->tween);
    EXPECT_EQ(car->transform().position(), Vector3(1.f, 2.f, 3.f));

    idle->SetPath(nullptr);
    EXPECT_TRUE(cap.Contains({"'Car'", "no path"}));
}

TEST_F(PathMoverTest, PositionSetAfterStartingAFrozenMoveIsKept) {
    // How a car is placed: the move starts, speed 0, then the car is put on its start slot.
    SplineMove* mover = MakeFollower();
    mover->SetPath(MakePath({{0, 0, 10}, {0, 0, 50}}));
    mover->ChangeSpeed(0.f);
    car->transform().SetPosition({3.f, 0.f, 2.f});
    // At scale 0 the tween must not write the position at all; writing even its unchanged start
    // value would undo the placement. Hence the exact comparison after 30 frames.
    Run(mover, 30);
    EXPECT_EQ(car->transform().position(), Vector3(3.f, 0.f, 2.f));
    mover->ChangeSpeed(10.f);
    Run(mover, 10);
    EXPECT_GT(car->transform().position().z, 2.f);
}

TEST_F(PathMoverTest, RemovingTheMoverOrItsObjectStopsQuietly) {
    SplineMove* mover = MakeFollower();
    mover->SetPath(MakePath(kTrack));
    Run(mover, 30);
    TweenHandle tween = mover->tween;
    GameObject::Destroy(mover);
    engine.Frame(kDt);
    // Taken after the frame in which the mover went away, so the next frame shows whether anything
    // still moves the object.
    Vector3 where = car->transform().position();
    EXPECT_FALSE(tween->IsActive());
    engine.Frame(kDt);
    EXPECT_EQ(car->transform().position(), where);

    SplineMove* second = MakeFollower();
    second->SetPath(path->GetComponent<PathManager>());
    Run(second, 10);
    tween = second->tween;
    GameObject::Destroy(car.get());
    // The fixture's own reference is dropped as well, so it cannot keep the destroyed object alive
    // during the frame that follows.
    car.reset();
    engine.Frame(kDt);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(engine.Tweens().Count(), 0u);
}

TEST_F(PathMoverTest, TemplatesConfigureTheMover) {
    // Component types named in a template are looked up in the registry, so this comes before the
    // first Instantiate.
    RegisterBuiltinComponents();
    Json prefab = Json::parse(R"({"name": "Lane", "children": [
        {"name": "Path", "components": [{"type": "PathManager"}],
         "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, 8]}]},
        {"name": "Car", "components": [{"type": "SplineMove", "speed": 4, "timeValue": "Time",
                                         "startPoint": 1, "moveToPath": false, "pathContainer": "Path"}]}]})");
    std::string error;
    auto root = Prefab::Instantiate(prefab, nullptr, "Lane", error);
    ASSERT_TRUE(root) << error;
    auto* mover = root->transform().Find("Car")->gameObject().GetComponent<SplineMove>();
    ASSERT_TRUE(mover);
    EXPECT_EQ(mover->speed, 4.f);
    EXPECT_EQ(mover->timeValue, SplineMove::TimeValue::Time);
    EXPECT_EQ(mover->startPoint, 1);
    EXPECT_FALSE(mover->moveToPath);
    // The template gives the path as the name of an object, and the mover ends up with that
    // object's PathManager.
    EXPECT_EQ(mover->pathContainer, root->transform().Find("Path")->gameObject().GetComponent<PathManager>());

    prefab["children"][1]["components"][0]["timeValue"] = "Fast";
    EXPECT_FALSE(Prefab::Instantiate(prefab, nullptr, "Lane", error));
    EXPECT_NE(error.find("timeValue"), std::string::npos) << error;
    // The valid mode is put back first, so that the unknown path name is the one thing wrong and
    // the error must name pathContainer.
    prefab["children"][1]["components"][0]["timeValue"] = "Speed";
    prefab["children"][1]["components"][0]["pathContainer"] = "Nowhere";
    EXPECT_FALSE(Prefab::Instantiate(prefab, nullptr, "Lane", error));
    EXPECT_NE(error.find("pathContainer"), std::string::npos) << error;
}

}  // namespace
}  // namespace Platform
