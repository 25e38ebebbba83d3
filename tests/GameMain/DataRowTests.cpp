/*
 * Checks that table rows read correctly from both of their forms, tab-separated text and packed
 * binary, and that the shipped text tables hold what the game relies on. The first tests feed
 * hand-made rows to each row class and compare every field, including rows that must be refused. A
 * separate test pins the asset paths, which the later tests use to find the table files. The
 * ShippedTables fixture registers the row classes once, then loads each table by name through a
 * manager of its own per test, so row class, path and file content are tested together.
 */
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "GameMain/Scripts/DataTable/DRAudioClip.h"
#include "GameMain/Scripts/DataTable/DRCarDate.h"
#include "GameMain/Scripts/DataTable/DREntity.h"
#include "GameMain/Scripts/DataTable/DRScene.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "GameMain/Scripts/DataTable/DataRowTypes.h"
#include "GameMain/Scripts/UI/GarageUIPanel.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Framework/BinaryIO.h"
#include "Platform/Framework/DataTableManager.h"

namespace Zolvex {
namespace {

using Platform::BinaryWriter;
using Platform::DataRowError;

// The span borrows the writer's bytes, so the writer must stay alive and unchanged until the row
// has been parsed.
std::span<const uint8_t> View(const BinaryWriter& writer) { return writer.Bytes(); }

// A text row starts with a tab, so column 0 is blank, the id sits in column 1 and the free note in
// column 2. The fields of the row class begin at column 3.
TEST(DataRows, CarLineParsesIgnoringTheNote) {
    DRCarDate car;
    DataRowError error;
    ASSERT_TRUE(car.ParseDataRow("\t10001\ta note\tRacer\t500\t3\t180\t25\t200", error)) << error.message;
    EXPECT_EQ(car.Id(), 10001);
    EXPECT_EQ(car.CarName(), "Racer");
    EXPECT_EQ(car.CarPrice(), 500);
    EXPECT_EQ(car.CarGrade(), 3);
    EXPECT_FLOAT_EQ(car.MaxSpeed(), 180.f);
    EXPECT_FLOAT_EQ(car.AcceleratedSpeed(), 25.f);
    EXPECT_FLOAT_EQ(car.NsitrogenMaxSpeed(), 200.f);

    // The last value is left out here. Columns count from 0, so the missing nitro speed is
    // reported as column 8.
    EXPECT_FALSE(car.ParseDataRow("\t10001\tnote\tRacer\t500\t3\t180\t25", error));
    EXPECT_EQ(error.column, 8);
}

TEST(DataRows, TextColumnsOfEveryRowClass) {
    DataRowError error;
    DRUIPanel panel;
    // The row class ends at column 6, so the surplus text in column 7 fails the row instead of
    // being dropped quietly.
    EXPECT_FALSE(panel.ParseDataRow("\t103\t\t\"GameUIPanel\"\t\" Default\"\tFALSE\tTrue\textra", error));
    EXPECT_EQ(error.column, 7) << "a column past the row's last is refused";
    // Quotes around a text are removed, but the space inside them stays, so the group name is read
    // as " Default". Booleans are accepted in any of the spellings used here: FALSE, True and, in
    // the clip row below, true.
    ASSERT_TRUE(panel.ParseDataRow("\t103\t\t\"GameUIPanel\"\t\" Default\"\tFALSE\tTrue", error));
    EXPECT_EQ(panel.Id(), 103);
    EXPECT_EQ(panel.AssetName(), "GameUIPanel");
    EXPECT_EQ(panel.UIGroupName(), " Default");
    EXPECT_FALSE(panel.AllowMultiInstance());
    EXPECT_TRUE(panel.PauseCoveredUIForm());

    DRAudioClip clip;
    // The note may hold text outside ASCII without disturbing the columns after it.
    ASSERT_TRUE(clip.ParseDataRow("\t10000\t背景音乐\tBGM\t64\ttrue\t0.75\t0.5\t100", error));
    EXPECT_EQ(clip.AssetName(), "BGM");
    EXPECT_EQ(clip.Priority(), 64);
    EXPECT_TRUE(clip.Loop());
    EXPECT_FLOAT_EQ(clip.Volume(), 0.75f);
    EXPECT_FLOAT_EQ(clip.SpatialBlend(), 0.5f);
    EXPECT_FLOAT_EQ(clip.MaxDistance(), 100.f);

    DREntity entity;
    ASSERT_TRUE(entity.ParseDataRow("\t30001\t\tMap01", error));
    EXPECT_EQ(entity.AssetName(), "Map01");

    DRScene scene;
    ASSERT_TRUE(scene.ParseDataRow("\t1\t\tRace\t10000", error));
    EXPECT_EQ(scene.AssetName(), "Race");
    EXPECT_EQ(scene.BackgroundMusicId(), 10000);
    // A value of the wrong type fails the row as well. The error names the column and quotes the
    // offending text, so a bad table cell can be found from the message.
    EXPECT_FALSE(scene.ParseDataRow("\t1\t\tRace\tten", error));
    EXPECT_EQ(error.column, 4);
    EXPECT_EQ(error.message, "'ten' is not a valid int");
}

TEST(DataRows, UIPanelEightByteBinaryRow) {
    const uint8_t bytes[] = {0x65, 0x02, 0x41, 0x42, 0x01, 0x47, 0x00, 0x01};
    DRUIPanel panel;
    DataRowError error;
    // The array is wrapped in a span so that the call picks the binary overload and not the one
    // for text.
    ASSERT_TRUE(panel.ParseDataRow(std::span<const uint8_t>(bytes), error)) << error.message;
    EXPECT_EQ(panel.Id(), 101);
    EXPECT_EQ(panel.AssetName(), "AB");
    EXPECT_EQ(panel.UIGroupName(), "G");
    EXPECT_FALSE(panel.AllowMultiInstance());
    EXPECT_TRUE(panel.PauseCoveredUIForm());

    // Writing the same fields in the same order must give exactly the bytes parsed above.
    // Comparing with a fixed array catches a format change made in reader and writer alike, which
    // a plain round trip would miss.
    BinaryWriter writer;
    writer.Write(101);
    writer.Write("AB");
    writer.Write("G");
    writer.Write(false);
    writer.Write(true);
    EXPECT_EQ(writer.Bytes(), std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));
}

// A binary row has no blank column and no note: it starts with the id, and the fields follow in a
// fixed order without names. Swapping two fields of the same type would still parse, so each value
// is chosen to differ from its neighbours.
TEST(DataRows, BinaryFieldOrderOfEveryRowClass) {
    DataRowError error;
    BinaryWriter car;
    car.Write(10007);
    car.Write("星空巨鲸");
    car.Write(8800);
    car.Write(5);
    car.Write(260.f);
    car.Write(40.f);
    car.Write(330.f);
    DRCarDate carRow;
    ASSERT_TRUE(carRow.ParseDataRow(View(car), error)) << error.message;
    EXPECT_EQ(carRow.Id(), 10007);
    EXPECT_EQ(carRow.CarName(), "星空巨鲸");
    EXPECT_EQ(carRow.CarPrice(), 8800);
    EXPECT_EQ(carRow.CarGrade(), 5);
    // Floats are compared exactly here, because the binary form stores the value itself and needs
    // no conversion from decimal text.
    EXPECT_EQ(carRow.MaxSpeed(), 260.f);
    EXPECT_EQ(carRow.AcceleratedSpeed(), 40.f);
    EXPECT_EQ(carRow.NsitrogenMaxSpeed(), 330.f);

    BinaryWriter clip;
    clip.Write(10003);
    clip.Write("Car_idle_d");
    clip.Write(10);
    clip.Write(true);
    clip.Write(0.8f);
    clip.Write(1.f);
    clip.Write(30.f);
    DRAudioClip clipRow;
    ASSERT_TRUE(clipRow.ParseDataRow(View(clip), error)) << error.message;
    EXPECT_EQ(clipRow.Id(), 10003);
    EXPECT_EQ(clipRow.AssetName(), "Car_idle_d");
    EXPECT_EQ(clipRow.Priority(), 10);
    EXPECT_TRUE(clipRow.Loop());
    EXPECT_EQ(clipRow.Volume(), 0.8f);
    EXPECT_EQ(clipRow.SpatialBlend(), 1.f);
    EXPECT_EQ(clipRow.MaxDistance(), 30.f);

    BinaryWriter scene;
    scene.Write(1);
    scene.Write("Race");
    scene.Write(10000);
    DRScene sceneRow;
    ASSERT_TRUE(sceneRow.ParseDataRow(View(scene), error)) << error.message;
    EXPECT_EQ(sceneRow.BackgroundMusicId(), 10000);

    BinaryWriter entity;
    entity.Write(11111);
    entity.Write("CameraRoot");
    DREntity entityRow;
    ASSERT_TRUE(entityRow.ParseDataRow(View(entity), error)) << error.message;
    EXPECT_EQ(entityRow.Id(), 11111);
    EXPECT_EQ(entityRow.AssetName(), "CameraRoot");

    // The writer is reused for a row that stops after the asset name. A row that ends early must
    // be refused, not filled up with a default.
    scene.Clear();
    scene.Write(1);
    scene.Write("Race");
    EXPECT_FALSE(sceneRow.ParseDataRow(View(scene), error)) << "the music id is missing";
}

TEST(AssetUtility, AssetNames) {
    // The built path is stored as a string of its own, so it outlives the call that produced it.
    struct Case {
        std::string actual;
        const char* expected;
    };
    // The flag of the table and config paths picks .bytes over .txt. UI forms gain an _EN suffix
    // on the file name, and sounds, music and UI sounds all share one folder. Materials are named
    // by number, so 100001 + 3 gives 100004.mat.
    const Case cases[] = {
        {AssetUtility::GetDataTableAsset("CarDate", false), "Assets/GameMain/DataTables/CarDate.txt"},
        {AssetUtility::GetDataTableAsset("CarDate", true), "Assets/GameMain/DataTables/CarDate.bytes"},
        {AssetUtility::GetConfigAsset("DefaultConfig", false), "Assets/GameMain/Configs/DefaultConfig.txt"},
        {AssetUtility::GetConfigAsset("DefaultConfig", true), "Assets/GameMain/Configs/DefaultConfig.bytes"},
        {AssetUtility::GetFontAsset("SIMHEI"), "Assets/GameMain/Fonts/SIMHEI.TTF"},
        {AssetUtility::GetUIFormAsset("MainUIPanel"), "Assets/GameMain/Entities/UIPanel_CN/MainUIPanel_EN.prefab"},
        {AssetUtility::GetCarEntityAsset("Car01"), "Assets/GameMain/Entities/Car/Car01.prefab"},
        {AssetUtility::GetMapEntityAsset("Map30"), "Assets/GameMain/Entities/Map/Map30.prefab"},
        {AssetUtility::GetImageAsset("gmcg"), "Assets/GameMain/Image/gmcg.png"},
        {AssetUtility::GetSoundAsset("Car_floor"), "Assets/GameMain/Sounds/Car_floor.ogg"},
        {AssetUtility::GetMusicAsset("BGM"), "Assets/GameMain/Sounds/BGM.ogg"},
        {AssetUtility::GetUISoundAsset("Click"), "Assets/GameMain/Sounds/Click.ogg"},
        {AssetUtility::GetMaterialAsset(100001 + 3), "Assets/GameMain/Material/100004.mat"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// The five table files the game ships, loaded through the registered row class names.
class ShippedTables : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Load creates its tables by row class name,
    // which works only after the names are registered.
    static void SetUpTestSuite() { RegisterDataRowTypes(); }

    // The table name decides which row class is created, while T only selects the table that is
    // returned. The two must therefore name the same row class.
    template <class T>
    const Platform::DataTable<T>* Load(const char* tableName) {
        // Reads the text form from the source tree, so the test does not depend on the working
        // directory.
        std::string path = std::string(ZOLVEX_SOURCE_DIR "/") + AssetUtility::GetDataTableAsset(tableName, false);
        std::ifstream file(path, std::ios::binary);
        EXPECT_TRUE(file) << path;
        std::stringstream text;
        text << file.rdbuf();
        Platform::DataTableBase* table = m_Tables.CreateDataTable(DataRowTypeName(tableName));
        EXPECT_NE(table, nullptr) << tableName;
        // The assertions that end a test cannot be used in a function that returns a value. The
        // null is passed on by hand, and each caller stops on it.
        if (!table) return nullptr;
        std::string error;
        EXPECT_TRUE(table->ParseData(text.str(), &error)) << error;
        return m_Tables.GetDataTable<T>();
    }

    // Each test gets a fresh fixture and so an empty manager. The tables Load returns are used
    // only within the test that loaded them.
    Platform::DataTableManager m_Tables;
};

TEST_F(ShippedTables, CarsAreInIdOrderAndFitTheGarageScales) {
    const auto* cars = Load<DRCarDate>("CarDate");
    ASSERT_NE(cars, nullptr);
    auto rows = cars->GetAllDataRows();
    ASSERT_EQ(rows.size(), 7u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const DRCarDate& car = *rows[i];
        // Rows must come back in id order without gaps: index 0 is 10001 and index 6 is 10007.
        EXPECT_EQ(car.Id(), 10001 + static_cast<int>(i));
        EXPECT_FALSE(car.CarName().empty());
        EXPECT_GE(car.CarGrade(), 0);
        EXPECT_LE(car.CarGrade(), 5);
        EXPECT_GT(car.MaxSpeed(), 0.f);
        // The garage scales are strict upper limits, so a car that reaches one fails here. Raising
        // a car's value may mean raising the matching scale too.
        EXPECT_LT(car.MaxSpeed(), GarageUIPanel::kTopSpeedScale);
        EXPECT_GT(car.AcceleratedSpeed(), 0.f);
        EXPECT_LT(car.AcceleratedSpeed(), GarageUIPanel::kAccelerationScale);
        EXPECT_GT(car.NsitrogenMaxSpeed(), car.MaxSpeed());
        EXPECT_LT(car.NsitrogenMaxSpeed(), GarageUIPanel::kNitroSpeedScale);
        // The first row has no predecessor, and i - 1 would wrap around for an unsigned 0. Equal
        // neighbours are allowed; a later car just may not be cheaper or of a lower grade.
        if (i > 0) {
            EXPECT_GE(car.CarPrice(), rows[i - 1]->CarPrice());
            EXPECT_GE(car.CarGrade(), rows[i - 1]->CarGrade());
        }
    }
    EXPECT_EQ(rows[0]->CarPrice(), 0) << "the first car is the free one";
}

TEST_F(ShippedTables, ScreensSoundsEntitiesAndScene) {
    const auto* panels = Load<DRUIPanel>("UIPanel");
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(panels->Count(), 8);
    // The position in this list is the id minus 100, so 103 must be GameUIPanel. Reordering the
    // table or the list breaks the match.
    const char* assets[] = {"LoadingUIPanel", "MainUIPanel",   "SettingUIPanel",  "GameUIPanel",
                            "SigninUIPanel",  "GarageUIPanel", "GameOverUIPanel", "AddGetUIPanel"};
    for (int k = 0; k < 8; ++k) {
        const DRUIPanel* panel = panels->GetDataRow(100 + k);
        ASSERT_NE(panel, nullptr) << 100 + k;
        EXPECT_EQ(panel->AssetName(), assets[k]);
        EXPECT_FALSE(panel->AllowMultiInstance());
        // Compared with the row of the main menu instead of a fixed name, so the group can be
        // renamed as long as all eight panels move together.
        EXPECT_EQ(panel->UIGroupName(), panels->GetDataRow(101)->UIGroupName()) << "covering works within a group";
    }
    EXPECT_TRUE(panels->GetDataRow(103)->PauseCoveredUIForm()) << "the race HUD must keep taps off the main menu";

    const auto* sounds = Load<DRAudioClip>("AudioClip");
    ASSERT_NE(sounds, nullptr);
    for (int id : {10000, 10001, 10002}) EXPECT_TRUE(sounds->HasDataRow(id)) << id;
    EXPECT_TRUE(sounds->GetDataRow(10000)->Loop());
    // Collects the asset names while checking the volumes, for the lookup by name that follows.
    std::set<std::string> soundNames;
    for (const DRAudioClip* clip : sounds->GetAllDataRows()) {
        soundNames.insert(clip->AssetName());
        EXPECT_GE(clip->Volume(), 0.f);
        EXPECT_LE(clip->Volume(), 1.f);
    }
    for (const char* played : {"Car_idle_d", "Car_idle_c", "Car_explode", "Car_pozhuang", "Car_brake_a", "Car_floor"})
        EXPECT_TRUE(soundNames.count(played)) << played << " is played by name and belongs in the sound table";

    const auto* entities = Load<DREntity>("Entity");
    ASSERT_NE(entities, nullptr);
    // Seven cars, one camera and thirty maps make 38 rows. Together with the id checks below, the
    // count leaves no room for a stray row.
    EXPECT_EQ(entities->Count(), 7 + 1 + 30);
    for (int id = 10001; id <= 10007; ++id) EXPECT_TRUE(entities->HasDataRow(id)) << id;
    for (int id = 30001; id <= 30030; ++id) EXPECT_TRUE(entities->HasDataRow(id)) << id;
    ASSERT_TRUE(entities->HasDataRow(11111));
    EXPECT_EQ(entities->GetDataRow(11111)->AssetName(), "CameraRoot");

    const auto* scenes = Load<DRScene>("Scene");
    ASSERT_NE(scenes, nullptr);
    // Exactly one row is required before the first one is read below.
    ASSERT_EQ(scenes->Count(), 1);
    // A link between two tables: the scene's music id must exist in the sound table loaded earlier
    // in this test.
    EXPECT_TRUE(sounds->HasDataRow(scenes->GetAllDataRows()[0]->BackgroundMusicId()));
}

}  // namespace
}  // namespace Zolvex
