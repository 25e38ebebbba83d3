// Timed input scripts: parsing, and playing them into a running game.

#include <gtest/gtest.h>

#include "App/InputScript.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"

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
                              "5.0 hostmsg onReward a text with spaces\n",
                              actions, error))
        << error;
    ASSERT_EQ(actions.size(), 6u);
    EXPECT_EQ(actions[0].kind, App::ScriptAction::Kind::Down);
    EXPECT_EQ(actions[0].position, Platform::Vector2(270.f, 800.f));
    EXPECT_FLOAT_EQ(actions[1].position.x, 300.5f);
    EXPECT_EQ(actions[2].kind, App::ScriptAction::Kind::Up);
    EXPECT_EQ(actions[3].name, "k");
    EXPECT_EQ(actions[4].name, "GarageButton");
    EXPECT_EQ(actions[5].name, "onReward");
    EXPECT_EQ(actions[5].text, "a text with spaces");
    EXPECT_EQ(actions[5].line, 8);
}

TEST(InputScript, BadLinesAreNamed) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"x down 1 2", "line 1"},
        {"1 down 1", "two pixel coordinates"},
        {"1 up\n0.5 up", "line 2: times must not go backwards"},
        {"1 jump", "unknown action 'jump'"},
        {"1 click", "one name"},
        {"-1 up", "0 or more"},
        {"1 up now", "nothing after"},
    };
    for (const Case& c : cases) {
        std::vector<App::ScriptAction> actions;
        std::string error;
        EXPECT_FALSE(App::ParseInputScript(c.text, actions, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        EXPECT_TRUE(actions.empty());
    }
}

TEST(InputScript, ClicksTheNamedWidgetOfTheOpenScreen) {
    GameWorld world;
    std::vector<App::ScriptAction> actions;
    std::string error;
    // The main menu's garage button opens the garage screen.
    ASSERT_TRUE(App::ParseInputScript("3.0 click GarageButton\n3.5 click NoSuchWidget\n", actions, error)) << error;
    App::InputScriptPlayer player(*world.engine, actions);
    Platform::LogCapture capture;
    world.Step(4 * 60 + 2);
    EXPECT_EQ(player.Remaining(), 0u);
    EXPECT_TRUE(Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::GarageUIPanel));
    EXPECT_TRUE(capture.Contains({"line 2", "NoSuchWidget"}));
}
