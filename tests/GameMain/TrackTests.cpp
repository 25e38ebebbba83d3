// The track: markers, path length, ranking; and every shipped track shows and can be driven.

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DREntity.h"
#include "GameMain/Scripts/Entity/EntityData/MapsData.h"
#include "GameMain/Scripts/Entity/EntityExtension.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"
#include "GameMain/Scripts/Procedure/ProcedurePreload.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Motion/PathManager.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {

/// A track built in code with a straight path through the given waypoints.
std::shared_ptr<Platform::GameObject> MakeTrack(const std::vector<Platform::Vector3>& waypoints) {
    // The numbers are picked so that a mixed-up marker shows in an assertion: the player start has
    // z -2, rival i has x i and z -4, and destination i has z 100 + i.
    auto root = Platform::GameObject::Create("Track");
    auto origin = Platform::GameObject::Create("CarOrigin", &root->transform());
    Platform::GameObject::Create("PlayerCar", &origin->transform())->transform().SetLocalPosition({0.f, 0.f, -2.f});
    for (int i = 1; i <= 5; ++i) {
        Platform::GameObject::Create("AI" + std::to_string(i), &origin->transform())
            ->transform()
            .SetLocalPosition({static_cast<float>(i), 0.f, -4.f});
    }
    auto dest = Platform::GameObject::Create("CarDestination", &root->transform());
    for (int i = 0; i < 6; ++i) {
        Platform::GameObject::Create("R" + std::to_string(i), &dest->transform())
            ->transform()
            .SetLocalPosition({0.f, 0.f, 100.f + i});
    }
    Platform::GameObject::Create("CameraDestination", &root->transform());
    auto mapPath = Platform::GameObject::Create("MapPath", &root->transform());
    auto path = Platform::GameObject::Create("Path", &mapPath->transform());
    // Waypoints become children in the order given, and that order is the order of the path.
    for (auto& p : waypoints) Platform::GameObject::Create("WP", &path->transform())->transform().SetLocalPosition(p);
    return root;
}

// An engine without the booted game, plus the cars of one case. `objects` is declared after
// `world`, so the cars are destroyed while the engine still exists.
struct RankWorld {
    RankWorld() : world(GameWorldDef{.boot = false}) {}
    // Sets the progress directly instead of driving there. The returned pointer stays good only as
    // long as this RankWorld, which holds the car's object.
    MoveManager* Car(float progress) {
        auto object = Platform::GameObject::Create("Car");
        objects.push_back(object);
        auto* car = object->AddComponent<MoveManager>();
        car->_CartotalDistance = progress;
        return car;
    }
    GameWorld world;
    std::vector<std::shared_ptr<Platform::GameObject>> objects;
};

}  // namespace

// A car's rank is the number of cars, itself included, whose progress cut to whole units is at
// least its own. So 120.9 and 120.2 both count as 120 and share rank 2, with no rank 1 given;
// three cars at 7 share rank 3, and the two at 3 share rank 5.
TEST(Track, RankingSortsByWholeUnitsAndTiesShareTheWorstRank) {
    struct Case {
        std::vector<float> progress;
        std::vector<int> ranks;
    };
    for (const Case& c :
         {Case{{0, 0, 0, 0, 0, 0}, {6, 6, 6, 6, 6, 6}}, Case{{120.9f, 120.2f, 80, 75, 60, 10}, {2, 2, 3, 4, 5, 6}},
          Case{{150, 50, 300, 200, 100, 250}, {4, 6, 1, 3, 5, 2}}, Case{{7, 7, 7, 3, 3, 1}, {3, 3, 3, 5, 5, 6}}}) {
        RankWorld r;
        auto track = MakeTrack({{0, 0, 0}, {0, 0, 10}});
        auto* map = track->AddComponent<MapLogic>();
        std::vector<MoveManager*> cars;
        for (float p : c.progress) {
            cars.push_back(r.Car(p));
            map->AddCar(cars.back());
        }
        // Ranks are asked for only once all six cars are registered, since each rank depends on
        // the whole field.
        for (size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(map->GetCar_Ranking(cars[i]), c.ranks[i]) << "car " << i;
    }
}

// The expected length is the sum of the straight distances between neighbouring waypoints: (0,0,0)
// to (3,4,0) is 5, and 12 more along z gives 17. A single waypoint has no stretch to measure and
// gives 0.
TEST(Track, ShowReadsMarkersMeasuresThePathAndForgetsOldRegistrations) {
    struct Case {
        std::vector<Platform::Vector3> waypoints;
        float length;
    };
    for (const Case& c : {Case{{{0, 0, 0}}, 0.f}, Case{{{0, 0, 0}, {0, 0, 10}, {0, 0, 30}}, 30.f},
                          Case{{{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}, 17.f}}) {
        RankWorld r;
        auto track = MakeTrack(c.waypoints);
        auto group = Platform::GameObject::Create("Group");  // shown at the origin of a group placed at x 10
        group->transform().SetPosition({10.f, 0.f, 0.f});
        // With false the track keeps its local position and moves along with the group, which puts
        // its origin at x 10 in the world.
        track->transform().SetParent(&group->transform(), false);
        auto* map = track->AddComponent<MapLogic>();
        auto data = std::make_shared<MapsData>(-1, 30001);
        data->SetName("Map");
        map->OnShow(data);
        EXPECT_FLOAT_EQ(map->totalDistance, c.length);
        EXPECT_EQ(track->name(), "Map");
        // Markers are read as world positions, so the group's x 10 is added to each: the fifth
        // rival's local x 5 becomes 15, and the sixth destination lies at z 100 + 5.
        EXPECT_EQ(map->PlayerCarSartPos, Platform::Vector3(10.f, 0.f, -2.f));
        ASSERT_EQ(map->AiCarSartPos.size(), 5u);
        EXPECT_EQ(map->AiCarSartPos[4], Platform::Vector3(15.f, 0.f, -4.f));
        ASSERT_EQ(map->CarDest.size(), 6u);
        EXPECT_EQ(map->CarDest[5], Platform::Vector3(10.f, 0.f, 105.f));
        ASSERT_NE(map->_pathManager, nullptr);
        EXPECT_EQ(map->_pathManager->GetPathPoints().size(), c.waypoints.size());

        // Showing the same track again has to drop these two cars; left in, they would count in
        // the ranking of the next race.
        map->AddCar(r.Car(1));
        map->AddCar(r.Car(2));
        map->OnShow(data);
        EXPECT_EQ(map->Int_Car, 0);
    }
}

// The record is a plain EntityData, which holds nothing the track can take as its own. The show
// must then stop early and leave the record and path null and the length at zero.
TEST(Track, RecordOfAnotherKindLeavesTheTrackUnconfigured) {
    RankWorld r;
    auto track = MakeTrack({{0, 0, 0}, {0, 0, 10}});
    auto* map = track->AddComponent<MapLogic>();
    map->OnShow(std::make_shared<EntityData>(-1, 30001));
    EXPECT_EQ(map->_MapsData, nullptr);
    EXPECT_EQ(map->_pathManager, nullptr);
    EXPECT_EQ(map->totalDistance, 0.f);
}

/// Shows every shipped track and drives a follower along its path.
TEST(Track, EveryShippedTrackShowsAndItsPathCanBeDriven) {
    GameWorld world({.ads = false});  // minutes of game time: the timed interstitial would come up
    ASSERT_TRUE(world.RunUntil([&] { return world.Current<ProcedurePreload>() == nullptr; }, 60));
    world.engine->Procedure().Shutdown();  // no race: the tracks are shown one by one below
    auto& entity = world.engine->Entity();
    // Clears what the boot has already shown. The procedures are shut down first, so that they
    // don't go on running the game while the tracks are tested.
    entity.HideAllLoadedEntities();
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE("track " + std::to_string(30000 + n));
        // Each track gets a fresh serial id, by which it is looked up and hidden below; the type
        // ids run from 30001 to 30030.
        auto data = std::make_shared<MapsData>(EntityExtension::GenerateSerialId(), 30000 + n);
        data->SetName("Map");
        // Opened anew for each track and before the show, so the error count covers this track's
        // loading and first frames.
        Platform::LogCapture log;
        EntityExtension::ShowMapEntit(entity, data);
        // The track is looked up only after two frames, so the show need not finish within the
        // call.
        world.Step(2);
        auto* map = dynamic_cast<MapLogic*>(entity.GetEntity(data->Id()));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
        ASSERT_NE(map->_pathManager, nullptr);
        auto points = map->_pathManager->GetPathPoints();
        EXPECT_GE(points.size(), 20u);
        EXPECT_GT(map->totalDistance, 0.f);
        EXPECT_NE(map->CameraDestination, nullptr);

        auto follower = Platform::GameObject::Create("Follower");
        follower->transform().SetPosition(map->PlayerCarSartPos);
        auto* mover = follower->AddComponent<Platform::SplineMove>();
        mover->speed = 250.f;
        mover->SetPath(map->_pathManager);
        int frames = 0;
        int last = 0;
        // Reaching points.size(), one past the last index, means the follower has passed the end.
        // The cap of 3600 frames is 60 s of game time and turns a path that never ends into a
        // failure below instead of a hang.
        while (mover->currentPoint < static_cast<int>(points.size()) && frames < 60 * 60) {
            world.Step();
            ++frames;
            // Waypoints may be skipped within a frame but never revisited.
            EXPECT_GE(mover->currentPoint, last);
            last = mover->currentPoint;
        }
        EXPECT_EQ(mover->currentPoint, static_cast<int>(points.size())) << "the follower never passed the end";
        // The follower goes before the track whose path it uses, and one more frame runs before
        // the next track is shown.
        Platform::GameObject::Destroy(follower.get());
        entity.HideEntity(map->Id());
        world.Step();
    }
}

// Each case writes one faulty template to a scratch asset folder and shows it through the usual
// call. The failure must leave no entity, record a single fail event and log the asset path
// together with the fault.
TEST(Track, BrokenTrackTemplateFailsToShowNamingTheAssetAndTheFault) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    // The text leaves the root's list of children open. The NoCamera case closes it with "]}"
    // straight away, so CameraDestination is the one marker of MakeTrack's set that it lacks.
    const std::string markers =
        R"("children": [{"name": "CarOrigin", "children": [{"name": "PlayerCar"}, {"name": "A"}, {"name": "B"}, {"name": "C"},
           {"name": "D"}, {"name": "E"}]}, {"name": "CarDestination", "children": [{"name": "1"}, {"name": "2"}, {"name": "3"},
           {"name": "4"}, {"name": "5"}, {"name": "6"}]}, {"name": "MapPath", "children": [{"name": "Path"}]})";
    for (const Case& c :
         {Case{"NoCamera", "{\"name\": \"NoCamera\", " + markers + "]}", "\"CameraDestination\""},
          Case{"Unknown", R"({"name": "Unknown", "components": [{"type": "Teleporter"}]})", "unknown component 'Teleporter'"},
          Case{"Malformed", R"({"name": "Malformed", "children": [)", "malformed JSON"}}) {
        SCOPED_TRACE(c.name);
        TempDir assets;
        std::filesystem::create_directories(assets.File("Assets/GameMain/Entities/Map"));
        std::string asset = std::string("Assets/GameMain/Entities/Map/") + c.name + ".prefab";
        WriteFileBytes(assets.File(asset), c.text);
        // The scratch folder is declared before the world and so outlives the engine that reads
        // from it. As the game isn't booted, the steps below set up by hand what a show needs: the
        // bound engine, the components, the "Maps" group and the entity table.
        GameWorld world(GameWorldDef{.assetRoot = assets.Path().string(), .boot = false});
        GameEntry::Bind(world.engine.get());
        GameLauncher::RegisterComponents();
        world.engine->Entity().AddEntityGroup("Maps");
        auto* entities = world.engine->DataTable().CreateDataTable<DREntity>();
        // A tab-separated row with its first and third columns empty; it ties type id 30001 to the
        // template's name, from which the asset path is made.
        ASSERT_TRUE(entities->ParseData(std::string_view(std::string("\t30001\t\t") + c.name + "\n"), nullptr));

        Platform::LogCapture log;
        auto data = std::make_shared<MapsData>(-1, 30001);
        EntityExtension::ShowMapEntit(world.engine->Entity(), data);
        world.Step(3);
        EXPECT_EQ(world.engine->Entity().GetEntity(-1), nullptr);
        auto fails = world.trace.Named("entity.fail");
        ASSERT_EQ(fails.size(), 1u);
        EXPECT_EQ(fails[0]["asset"], asset);
        EXPECT_TRUE(log.Contains({asset, c.fault})) << fails[0]["reason"];
        EXPECT_EQ(world.engine->Scene().Roots().size(), 3u);  // entity, screen and sound roots only: nothing left behind
    }
}
