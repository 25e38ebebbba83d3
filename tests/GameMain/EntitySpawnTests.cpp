// Entity records, ids and the show operations.

#include <gtest/gtest.h>

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRCarDate.h"
#include "GameMain/Scripts/DataTable/DREntity.h"
#include "GameMain/Scripts/Entity/EntityData/CarData.h"
#include "GameMain/Scripts/Entity/EntityData/MapsData.h"
#include "GameMain/Scripts/Entity/EntityData/MyCarData.h"
#include "GameMain/Scripts/Entity/EntityExtension.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Transform.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {
/// A world whose tables are loaded but which runs no procedure.
struct TableWorld {
    // The harness gets boot = false, so the constructor does by hand what these tests need: bind
    // the engine, register the components, add the groups and fill the tables. The event handlers
    // below capture this, so an instance must stay where it was built.
    TableWorld() : world(GameWorldDef{.boot = false}) {
        GameEntry::Bind(world.engine.get());
        GameLauncher::RegisterComponents();
        for (const char* group : {"Maps", "PlayerCar", "AICars", "CameraRoot"}) world.engine->Entity().AddEntityGroup(group);
        auto& tables = world.engine->DataTable();
        cars = tables.CreateDataTable<DRCarDate>();
        entities = tables.CreateDataTable<DREntity>();
        std::string error;
        // The columns are split by tabs, with an empty one first, then the id. The last three
        // numbers, 200, 40 and 300, are the ones the limits test reads back in scaled form.
        EXPECT_TRUE(cars->ParseData(std::string_view("\t10001\tnote\tRacer\t500\t3\t200\t40\t300\n"), &error)) << error;
        // These two ids are the entire entity table; the missing-row test depends on 10005 and
        // 30002 not being here.
        EXPECT_TRUE(entities->ParseData(std::string_view("\t10001\t\tCar01\n\t30001\t\tMap01\n"), &error)) << error;
        world.engine->Event().Subscribe(Platform::ShowEntitySuccessEventArgs::EventId(),
                                        [this](Platform::Object*, const Platform::GameEventArgs&) { ++events; });
        world.engine->Event().Subscribe(Platform::ShowEntityFailureEventArgs::EventId(),
                                        [this](Platform::Object*, const Platform::GameEventArgs&) { ++events; });
    }
    GameWorld world;
    Platform::DataTable<DRCarDate>* cars = nullptr;
    Platform::DataTable<DREntity>* entities = nullptr;
    // Successes and failures share this counter, so zero means that neither kind of event was
    // raised.
    int events = 0;
};
}  // namespace

TEST(EntitySpawn, PlayerCarLimitsComeFromItsCarRow) {
    TableWorld t;
    MyCarData known(-1, 10001);
    // The row's speeds are scaled by 0.25 and its acceleration is divided by 80: 200 * 0.25 = 50,
    // 40 / 80 = 0.5 and 300 * 0.25 = 75.
    EXPECT_FLOAT_EQ(known.m_MaxSpeed, 50.f);
    EXPECT_FLOAT_EQ(known.m_AcceleratedSpeed, 0.5f);
    EXPECT_FLOAT_EQ(known.m_NsitrogenMaxSpeed, 75.f);
    // An id without a row still builds a record, with its limits left at zero.
    MyCarData unknown(-2, 10009);
    EXPECT_EQ(unknown.m_MaxSpeed, 0.f);
    EXPECT_EQ(unknown.m_AcceleratedSpeed, 0.f);
    EXPECT_EQ(unknown.m_NsitrogenMaxSpeed, 0.f);
    EXPECT_EQ(known.Position(), Platform::Vector3(0.f));
    EXPECT_EQ(known.Rotation(), Platform::Quaternion(1.f, 0.f, 0.f, 0.f));
}

TEST(EntitySpawn, IdsCountDownForTheWholeProcess) {
    // The counter is static, so without this reset the first id would depend on which tests ran
    // earlier in the process.
    GameLauncher::ResetStatics();
    EXPECT_EQ(EntityExtension::GenerateSerialId(), -1);
    EXPECT_EQ(EntityExtension::GenerateSerialId(), -2);
    EXPECT_EQ(EntityExtension::GenerateSerialId(), -3);
}

TEST(EntitySpawn, NullRecordOrMissingRowShowsNothingAndRaisesNoEvent) {
    TableWorld t;
    auto& entity = t.world.engine->Entity();
    EntityExtension::ShowMyCarEntity(entity, nullptr);
    EntityExtension::ShowMapEntit(entity, nullptr);
    EntityExtension::ShowCarEntity(entity, Platform::LogicTypeOf<PlayerCarMove>(), "PlayerCar", 100,
                                   std::make_shared<CarData>(-5, 10005));
    EntityExtension::ShowMapEntit(entity, std::make_shared<MapsData>(-6, 30002));
    // A few frames give a wrongly queued load time to finish or fail, so the checks below would
    // notice it.
    t.world.Step(5);
    EXPECT_TRUE(entity.GetAllLoadingEntityIds().empty());
    EXPECT_TRUE(entity.GetAllLoadedEntities().empty());
    EXPECT_EQ(t.events, 0);
}

TEST(EntitySpawn, ShownEntityTakesItsRecordAndPlacement) {
    TableWorld t;
    auto data = std::make_shared<MapsData>(-1, 30001);
    // The name has to be in the record before the show, because the entity takes it over once
    // loaded.
    data->SetName("Map");
    EntityExtension::ShowMapEntit(t.world.engine->Entity(), data);
    t.world.Step(3);
    auto* map = t.world.engine->Entity().GetEntity(-1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->gameObject().name(), "Map");  // the track renames "[Entity -1]" to its record's name
    EXPECT_EQ(map->transform().localPosition(), Platform::Vector3(0.f));
    EXPECT_EQ(map->transform().localScale(), Platform::Vector3(1.f));
    EXPECT_EQ(map->EntityGroupName(), "Maps");
    // The table row supplies just "Map01"; the folder and the extension are added around it.
    EXPECT_EQ(map->EntityAssetName(), "Assets/GameMain/Entities/Map/Map01.prefab");
    EXPECT_EQ(t.events, 1);
}
