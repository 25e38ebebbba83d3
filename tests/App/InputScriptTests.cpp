// Timed input scripts: parsing, and playing them into a running game.

#include <gtest/gtest.h>

#include "App/InputScript.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UGuiForm.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/RectTransform.h"

#include "GameWorld.h"

TEST(InputScript, ReadsEveryActionAndSkipsComments) {
    std::vector<App::ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(
        App::ParseInputScript("# a comment\n"
                              "0.5 down 270 800\n"
                              "  0.6 move 300.5 800  # trailing comment\n"
                              "\n"
                              "2 up\n"
                              "3.0 key K\n"
                              "4.0 click GarageButton\n"
                              "5.0 hostmsg onReward a text with spaces\n"
                              "6 down 1 2 9\n"
                              "6 move 3 4 1\n"
                              "6 up 0\n",
                              actions, error))
        << error;
    // Eleven lines give nine actions: the comment line and the blank line leave none behind.
    ASSERT_EQ(actions.size(), 9u);
    EXPECT_EQ(actions[0].kind, App::ScriptAction::Kind::Down);
    EXPECT_EQ(actions[0].position, Platform::Vector2(270.f, 800.f));
    EXPECT_FLOAT_EQ(actions[1].position.x, 300.5f);
    EXPECT_EQ(actions[2].kind, App::ScriptAction::Kind::Up);
    // Key names are turned to lower case, while the widget name below keeps its capitals.
    EXPECT_EQ(actions[3].name, "k");
    EXPECT_EQ(actions[4].name, "GarageButton");
    EXPECT_EQ(actions[5].name, "onReward");
    // The text of a host message is the rest of its line, so its spaces do not split it into
    // further arguments.
    EXPECT_EQ(actions[5].text, "a text with spaces");
    // Lines are counted from 1 and include the comment and the blank line, so the number is the
    // one an editor shows for the script.
    EXPECT_EQ(actions[5].line, 8);
    EXPECT_EQ(actions[0].pointer, 0);  // no finger number: the primary pointer
    // The last three actions share the time 6: equal times are accepted, and only a time earlier
    // than the one before it is an error. 9 is the highest finger number.
    EXPECT_EQ(actions[6].pointer, 9);
    EXPECT_EQ(actions[7].pointer, 1);
    EXPECT_EQ(actions[7].position, Platform::Vector2(3.f, 4.f));
    EXPECT_EQ(actions[8].kind, App::ScriptAction::Kind::Up);
    EXPECT_EQ(actions[8].pointer, 0);
}

TEST(InputScript, BadLinesAreNamed) {
    // `says` is a fragment that the error must contain, so the rest of the wording can change
    // without breaking the test.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"x down 1 2", "line 1"},
        {"1 down 1", "two pixel coordinates"},
        {"1 up\n0.5 up", "line 2: times must not go backwards"},
        {"1 jump", "unknown action 'jump'"},
        {"1 click", "one name"},
        {"1 wait", "one name"},
        {"1 wait A B", "one name"},
        {"-1 up", "0 or more"},
        {"1 up now", "nothing after"},
        {"1 down 1 2 10", "finger number from 0 to 9"},
        {"1 move 1 2 -1", "finger number from 0 to 9"},
        {"1 up 1.5", "finger number from 0 to 9"},
        {"1 down 1 2 3 4", "may take a finger number"},
    };
    for (const Case& c : cases) {
        std::vector<App::ScriptAction> actions;
        std::string error;
        EXPECT_FALSE(App::ParseInputScript(c.text, actions, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        // A failed parse hands back no actions, even when earlier lines were good: in "1 up\n0.5
        // up" the first line is valid, yet the list stays empty.
        EXPECT_TRUE(actions.empty());
    }
}

TEST(InputScript, ClicksTheNamedWidgetOfTheOpenScreen) {
    GameWorld world;
    std::vector<App::ScriptAction> actions;
    std::string error;
    // The main menu's garage button opens the garage screen.
    ASSERT_TRUE(App::ParseInputScript("3.0 click GarageButton\n3.5 click NoSuchWidget\n", actions, error)) << error;
    // The test does not call the player to advance it; stepping the world plays the script. The
    // player has to stay alive during the steps, and being declared after the world it is
    // destroyed before it.
    App::InputScriptPlayer player(*world.engine, actions);
    // The capture must exist before the steps, as the message about the missing widget is logged
    // during them.
    Platform::LogCapture capture;
    // 242 frames are just over 4 s, which leaves about half a second after the last action at 3.5
    // s.
    world.Step(4 * 60 + 2);
    // A click on a widget that is not there is used up like any other; it is logged and not tried
    // again.
    EXPECT_EQ(player.Remaining(), 0u);
    EXPECT_TRUE(Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::GarageUIPanel));
    EXPECT_TRUE(capture.Contains({"line 2", "NoSuchWidget"}));
}

// A wait holds the script's clock until its widget shows: the click set half a second after it
// comes half a second after the main menu opened, however long the menu took.
TEST(InputScript, AWaitHoldsTheLaterActionsUntilItsWidgetShows) {
    GameWorld world;
    std::vector<App::ScriptAction> actions;
    std::string error;
    // The two times are 0.5 s apart, which is 30 frames. That distance is what must survive the
    // wait, not the absolute 0.6 s.
    ASSERT_TRUE(App::ParseInputScript("0.1 wait GarageButton\n0.6 click GarageButton\n", actions, error)) << error;
    EXPECT_EQ(actions[0].kind, App::ScriptAction::Kind::Wait);
    App::InputScriptPlayer player(*world.engine, actions);
    int frames = 0;
    ASSERT_TRUE(world.RunUntil([&] {
        ++frames;
        return App::FindTopmostWidget("GarageButton") != nullptr;
    }));
    // 36 frames are the click's 0.6 s at 60 frames a second.
    ASSERT_GT(frames, 36) << "the menu opens after the click's own time, so only the wait can keep it";
    // 28 frames stop two short of the 30 the click has to wait, and the 4 below bring the total to
    // 32, two past it. The margin allows for a frame of difference in when the button is first
    // seen.
    world.Step(28);
    EXPECT_EQ(player.Remaining(), 1u) << "the click keeps its half second from the menu's opening";
    EXPECT_FALSE(Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::GarageUIPanel));
    world.Step(4);
    EXPECT_EQ(player.Remaining(), 0u);
    EXPECT_TRUE(Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::GarageUIPanel));
}

// The accelerator held with the first finger, nitro tapped with a second: the boost starts and
// the car goes on accelerating, steered only by the first finger.
TEST(InputScript, ASecondFingerTapsNitroWhileTheFirstHoldsTheAccelerator) {
    using namespace Zolvex;
    GameWorld world;
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
    std::vector<App::ScriptAction> start;
    std::string error;
    // Time 0 is already due when the player is made, so the press comes at once although the game
    // has been running for a while. With no `up` in the script, the finger stays down to the end
    // of the test.
    ASSERT_TRUE(App::ParseInputScript("0 down 270 400\n", start, error)) << error;
    App::InputScriptPlayer holder(*world.engine, start);
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::GameUIPanel); }, 30));
    world.Step(120);
    auto* menu = world.Current<ProcedureMenu>();
    PlayerCarMove* car = menu->_playerCarMove.Get();
    ASSERT_NE(car, nullptr);
    // The boost must be off beforehand, or finding it on later would not show that the tap started
    // it.
    ASSERT_FALSE(car->IsSpeedUp);
    Platform::Transform* nitro = UIExtension::GetUIForm(UIFormId::GameUIPanel)->transform().Find("SpeedUpButton");
    ASSERT_NE(nitro, nullptr);
    // The position is taken from the button itself, so the tap follows it if the layout moves.
    Platform::Vector2 at = nitro->gameObject().GetComponent<Platform::RectTransform>()->worldRect().center();
    std::vector<App::ScriptAction> tap;
    ASSERT_TRUE(
        App::ParseInputScript("0 down " + std::to_string(at.x) + " " + std::to_string(at.y) + " 1\n0.05 up 1\n", tap, error))
        << error;
    // Both players feed the same input: the first has no actions left but its finger is still
    // down, and this one adds finger 1.
    App::InputScriptPlayer tapper(*world.engine, tap);
    // Stock and speed are read before the tap is played, as the checks below compare against them.
    int nitroStock = GameData::Instance().Nitrogen;
    float speed = car->Speed;
    // The tap lifts after 0.05 s, which is 3 frames, so 6 frames cover both the press and the
    // release.
    world.Step(6);
    EXPECT_TRUE(car->IsSpeedUp);
    // The press lasts several frames but costs exactly one nitro.
    EXPECT_EQ(GameData::Instance().Nitrogen, nitroStock - 1);
    // The release named finger 1, so the primary button stays down and its position is still that
    // of the first finger, not the nitro button's.
    EXPECT_TRUE(world.engine->Input().GetMouseButton(0));
    EXPECT_EQ(world.engine->Input().mousePosition(), Platform::Vector2(270.f, 400.f));
    EXPECT_GT(car->Speed, speed);
    EXPECT_NEAR(car->jlil, 0.f, 1e-6f);
}
