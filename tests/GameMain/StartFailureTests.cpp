// A game on damaged data says why it cannot start (log, trace, a message on screen) and goes no
// further; a race whose results screen cannot open goes back to the menu.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Base/GameStartFailure.h"
#include "GameMain/Scripts/Procedure/ProcedureMain.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Text.h"

#include "DamagedAssets.h"
#include "GameWorld.h"

using namespace Zolvex;

namespace {

constexpr const char* kTables = "Assets/GameMain/DataTables/";
const std::string kEntity = std::string(kTables) + "Entity.txt";
const std::string kCarDate = std::string(kTables) + "CarDate.txt";
const std::string kUIPanel = std::string(kTables) + "UIPanel.txt";
const std::string kConfig = "Assets/GameMain/Configs/DefaultConfig.txt";
const std::string kFont = "Assets/GameMain/Fonts/SIMHEI.TTF";
// Ends with a slash, as file names are appended to it directly.
const std::string kScreens = "Assets/GameMain/Entities/UIPanel_CN/";

// One way to break the game's data, applied to a private copy of the assets before the game starts
// on it.
struct Damage {
    const char* name;
    std::function<void(const DamagedAssets&)> damage;
    const char* reason;  // a fragment the reason must hold
};

// Only the header lines of a table: the table exists and reads, with no rows.
std::string HeaderOnly(const std::string& text) {
    std::string out;
    // Takes one line at a time with its newline. "#a\n\t1" gives "#a\n", which is kept, then
    // "\t1", which is dropped because it does not start with "#".
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (line.starts_with("#")) out += line;
        // A last line without a newline must end the loop here: npos + 1 wraps to 0 and would
        // start again from the top.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// Replacements are asserted, so a shipped file that no longer holds the searched text shows up as
// a failure. The tabs around a number make it match a whole cell: "\t64\t" does not match 640. A
// missing row is made by changing its id, which leaves the table readable and the other rows in
// place, so the reason must name the id that was looked up. Dropping "\t420" or adding "\t9"
// changes the column count instead.
const Damage kDamages[] = {
    {"EntityTableMissing", [](const DamagedAssets& a) { a.Remove(kEntity); }, "Entity.txt"},
    {"EntityTableEmpty", [](const DamagedAssets& a) { a.Write(kEntity, HeaderOnly(a.Shipped(kEntity))); },
     "'Entity' has no rows"},
    {"TrackRowMissing", [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(kEntity, "\t30001\t", "\t39001\t")); },
     "no row 30001 (the track of level 1)"},
    {"CarRowMissing", [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(kEntity, "\t10003\t", "\t19003\t")); }, "no row 10003"},
    {"CameraRigRowMissing", [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(kEntity, "\t11111\t", "\t11112\t")); },
     "no row 11111 (the camera rig)"},
    {"CarSpeedNegative", [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(kCarDate, "\t360\t", "\t-360\t")); },
     "row 10001: MaxSpeed -360"},
    {"CarSpeedZero", [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(kCarDate, "\t64\t", "\t0\t")); }, "AcceleratedSpeed 0"},
    {"CarSpeedNotFinite", [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(kCarDate, "\t420", "\tinf")); },
     "'inf' is not a valid float"},
    {"CarRowTooShort", [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(kCarDate, "\t64\t420", "\t64")); }, "missing column"},
    {"CarRowTooLong", [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(kCarDate, "\t64\t420", "\t64\t420\t9")); },
     "extra column 9"},
    {"CarDateRowMissing", [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(kCarDate, "\t10004\t", "\t19004\t")); },
     "'CarDate' has no row 10004"},
    {"SceneTableMissing", [](const DamagedAssets& a) { a.Remove(std::string(kTables) + "Scene.txt"); }, "Scene.txt"},
    {"SoundRowBadNumber",
     [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(std::string(kTables) + "AudioClip.txt", "\t10000\t", "\tten\t")); },
     "'ten' is not a valid int"},
    {"CarTableEmpty", [](const DamagedAssets& a) { a.Write(kCarDate, ""); }, "'CarDate' has no rows"},
    {"ScreenRowMissing", [](const DamagedAssets& a) { ASSERT_TRUE(a.Replace(kUIPanel, "\t106\t", "\t196\t")); }, "no row 106"},
    {"ConfigMissing", [](const DamagedAssets& a) { a.Remove(kConfig); }, "config 'Assets/GameMain/Configs/DefaultConfig.txt'"},
    {"ConfigBadLine", [](const DamagedAssets& a) { a.Write(kConfig, "\tGame.Id\n"); }, "config"},
    {"FontMissing", [](const DamagedAssets& a) { a.Remove(kFont); }, "font 'SIMHEI'"},
    {"FontNotAFont", [](const DamagedAssets& a) { a.Write(kFont, "not a font at all"); }, "not a TrueType or OpenType font"},
    {"FontCut", [](const DamagedAssets& a) { a.Write(kFont, a.Shipped(kFont).substr(0, 4096)); }, "runs past the end"},
    {"TrackTemplateMissing", [](const DamagedAssets& a) { a.Remove("Assets/GameMain/Entities/Map/Map01.prefab"); }, "Map01"},
    {"TrackTemplateNotJson", [](const DamagedAssets& a) { a.Write("Assets/GameMain/Entities/Map/Map01.prefab", "{\"name\":"); },
     "Map01"},
    {"CarTemplateMissing", [](const DamagedAssets& a) { a.Remove("Assets/GameMain/Entities/Car/Car01.prefab"); }, "Car01"},
    {"CarTemplateDoesNotBuild",
     [](const DamagedAssets& a) {
         // The file stays well-formed JSON and only names an unknown component, so the failure has
         // to come from building the template, not from parsing it.
         ASSERT_TRUE(
             a.Replace("Assets/GameMain/Entities/Car/Car01.prefab", "\"type\": \"Rigidbody\"", "\"type\": \"NoSuchPart\""));
     },
     "Car01"},
    {"CameraRigTemplateMissing", [](const DamagedAssets& a) { a.Remove("Assets/GameMain/Entities/Car/CameraRoot.prefab"); },
     "CameraRoot"},
    {"LoadingScreenMissing", [](const DamagedAssets& a) { a.Remove(kScreens + "LoadingUIPanel_EN.prefab"); },
     "LoadingUIPanel_EN"},
    {"MainScreenDoesNotBuild",
     [](const DamagedAssets& a) {
         // Same damage as for the car, on a screen: the text still parses but the screen cannot be
         // built.
         ASSERT_TRUE(a.Replace(kScreens + "MainUIPanel_EN.prefab", "\"type\": \"RectTransform\"", "\"type\": \"NoSuchPart\""));
     },
     "MainUIPanel_EN"},
};

// Needs no state of its own; each test gets its row of kDamages through GetParam.
class StartFailure : public testing::TestWithParam<Damage> {};

}  // namespace

// The same reason has to appear in four places: the static failure state, the log, the trace and
// the text on screen. The log and the state are searched for the row's fragment, while the trace
// and the screen are compared with the full reason.
TEST_P(StartFailure, SaysWhyOnScreenInTheLogAndTraceAndGoesNoFurther) {
    DamagedAssets assets;
    // The damage is done before the world is built, as the world starts from this folder. The log
    // capture is also opened first, so that it holds the lines written during the start.
    GetParam().damage(assets);
    Platform::LogCapture log;
    GameWorld world({.assetRoot = assets.Root()});
    ASSERT_TRUE(world.RunUntil([] { return GameStartFailure::Failed(); }, 600)) << "no start failure";
    EXPECT_NE(GameStartFailure::Reason().find(GetParam().reason), std::string::npos) << GameStartFailure::Reason();
    EXPECT_TRUE(log.Contains({"the game cannot start: ", GetParam().reason}));
    auto traced = world.trace.Named("game.startfail");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0].value("reason", ""), GameStartFailure::Reason());

    Platform::GameObject* shown = Platform::GameObject::Find("GameStartFailure");
    ASSERT_NE(shown, nullptr);
    auto* text = shown->GetComponentInChildren<Platform::Text>();
    ASSERT_NE(text, nullptr);
    // Checks only the beginning: the headline and the whole reason must come first, and further
    // text may follow.
    EXPECT_TRUE(text->text().starts_with("游戏数据损坏，无法启动：\n" + GameStartFailure::Reason()));

    // The game stays where it stopped: no main screen, no race.
    world.Step(240);
    // After 240 more steps the start must not have carried on behind the message.
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::MainUIPanel));
    EXPECT_FALSE(GameExtension::IsGame);
    // Still one event, so the failure is reported once and not again on later frames.
    EXPECT_EQ(world.trace.Named("game.startfail").size(), 1u);
}

// The row's name becomes the end of the test's name, as in
// "SaysWhyOnScreenInTheLogAndTraceAndGoesNoFurther/FontCut". GoogleTest therefore needs each name
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DamagedGameData, StartFailure, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The control for the damaged cases: with the same kind of copy and the same limit of 600 the game
// starts, so their failures come from the damage and not from the copying.
TEST(StartFailureCopy, AnUndamagedCopyStartsToTheMainScreen) {
    DamagedAssets assets;
    GameWorld world({.assetRoot = assets.Root()});
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 600));
    EXPECT_FALSE(GameStartFailure::Failed()) << GameStartFailure::Reason();
    EXPECT_EQ(Platform::GameObject::Find("GameStartFailure"), nullptr);
}

TEST(StartFailureRace, ResultsScreenThatCannotOpenGoesBackToTheMenuAtTheSameLevel) {
    DamagedAssets assets;
    // Valid JSON without a screen in it. The start still reaches the main screen, so the damage
    // shows only when the results are due.
    assets.Write(kScreens + "GameOverUIPanel_EN.prefab", "[]");
    GameWorld world({.assetRoot = assets.Root()});
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 600));
    // Read before the race ends, to show later that the failed screen neither advanced nor reset
    // the level.
    int level = GameData::Instance().Gamepass;
    Platform::LogCapture log;
    GameExtension::GameOver = true;  // the player's race is over
    // The race procedure has to be seen first. The main screen is already open at this point, so
    // waiting for the menu straight away could pass without the game ever having left it.
    ASSERT_TRUE(world.RunUntil([&] { return world.Current<ProcedureMain>() != nullptr; }, 10));
    // Waits for both the menu procedure and its screen, as a change of procedure alone would not
    // show that the player has a menu to use.
    ASSERT_TRUE(world.RunUntil(
        [&] { return world.Current<ProcedureMenu>() != nullptr && UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 600));
    EXPECT_TRUE(log.Contains({"the results screen", "GameOverUIPanel_EN", "back to the menu"}));
    EXPECT_EQ(GameData::Instance().Gamepass, level);
    // A screen lost after the start is recovered from and must not be recorded as a start failure.
    EXPECT_FALSE(GameStartFailure::Failed());
}
