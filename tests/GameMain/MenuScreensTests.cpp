// The loading bar, the main menu's counters and buttons, and the reward popup.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/AddGetUIPanel.h"
#include "GameMain/Scripts/UI/LoadingUIPanel.h"
#include "GameMain/Scripts/UI/MainUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

#include "GameWorld.h"

using namespace Zolvex;

// The fixture runs sixty frames to the second, so 30 frames are half of the bar's second. The
// tolerance of 0.05 allows three frames either way, for the frame in which the screen was found
// and the one in which the bar starts. The second wait covers the other 30 frames and the main
// screen's own opening.
TEST(MenuScreens, LoadingBarFillsOverOneSecond) {
    GameWorld world;
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::LoadingUIPanel); }, 60));
    auto* loading = dynamic_cast<LoadingUIPanel*>(UIExtension::GetUIForm(UIFormId::LoadingUIPanel));
    ASSERT_NE(loading->Loading, nullptr);
    world.Step(30);
    EXPECT_NEAR(loading->Loading->fillAmount(), 0.5f, 0.05f);
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 60));
}

TEST(MenuScreens, MainMenuShowsTheStocksAndRefreshesThemWhenRevealed) {
    GameWorld world;
    // Set before the main screen opens, so that its first texts already show these values.
    // Nitrogen and the level are left alone and show what a fresh game starts with, 2 and 1.
    GameData::Instance().Money = 100000;
    GameData::Instance().Shield = 3;
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
    auto* menu = dynamic_cast<MainUIPanel*>(UIExtension::GetUIForm(UIFormId::MainUIPanel));
    EXPECT_EQ(menu->Money_Text->text(), "100000");
    EXPECT_EQ(menu->Shield_Text->text(), "3");
    EXPECT_EQ(menu->Nitrogen_Text->text(), "2");
    EXPECT_EQ(menu->GamePass_Text->text(), "关卡：1");

    // The reward popup opens over it from its button, pays out, and goes back.
    world.engine->Events().Click(menu->transform().Find("AddGetButton")->gameObject());
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::AddGetUIPanel); }, 5));
    EXPECT_FALSE(GameExtension::IsGame);  // a press on a button never starts a race
    auto* popup = dynamic_cast<AddGetUIPanel*>(UIExtension::GetUIForm(UIFormId::AddGetUIPanel));
    // One step to the right moves the selection from 0 to 1, and the selection decides what the
    // payout below adds.
    popup->_But(true);  // shields
    // The capture has to exist before the payout, or the line logged there would be missed.
    Platform::LogCapture log;
    // Called directly, as if a video had been watched to its end. The selected reward adds two
    // shields to the three set above, which makes five.
    popup->OnRewardSuccess();
    EXPECT_TRUE(log.Contains("加护盾"));
    EXPECT_EQ(GameData::Instance().Shield, 5);
    popup->returnMain();
    world.Step(2);
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::AddGetUIPanel));
    EXPECT_EQ(menu->Shield_Text->text(), "5");  // refreshed when revealed
}

// The selection is an index from 0 to 2 that wraps at both ends: right adds one, left takes one
// away. The test walks it through both wraps and then pays out where the walk ended.
TEST(MenuScreens, RewardPopupCyclesThroughItsThreeRewards) {
    GameWorld world;
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
    UIExtension::OpenUIForm(UIFormId::AddGetUIPanel);
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::AddGetUIPanel); }, 5));
    auto* popup = dynamic_cast<AddGetUIPanel*>(UIExtension::GetUIForm(UIFormId::AddGetUIPanel));
    ASSERT_EQ(popup->AddGat.size(), 3u);
    EXPECT_EQ(popup->Selection(), 0);
    struct Step {
        bool right;
        int selection;
    };
    // From 0 the steps lead left to 2 (wrapped), left to 1, right to 2 and right to 0 (wrapped).
    // Each case builds on the one before, so their order matters.
    for (Step s : {Step{false, 2}, Step{false, 1}, Step{true, 2}, Step{true, 0}}) {
        popup->_But(s.right);
        EXPECT_EQ(popup->Selection(), s.selection);
        // Exactly one of the three objects is active, the one at the selected index.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(popup->AddGat[i]->activeSelf(), i == s.selection);
    }
    // The walk ended on 0, the coins, so the payout has to add 200 to whatever the stock is now.
    int coins = GameData::Instance().Money;
    popup->OnRewardSuccess();
    EXPECT_EQ(GameData::Instance().Money, coins + 200);
    int nitro = GameData::Instance().Nitrogen;
    popup->Add_But();  // no video to be had: nothing is paid
    EXPECT_EQ(GameData::Instance().Nitrogen, nitro);
}

// Each case goes from the main menu to a screen and back by its buttons, so the menu has to be
// visible again before the next case can start. The second half opens the garage and the sign-in
// screen directly and counts what their lists hold.
TEST(MenuScreens, MainMenuButtonsOpenEveryScreenWithItsWidgetsAndBackCloses) {
    // The button is looked up under the main menu, the back button and the widgets under the
    // opened screen. A slash in a path goes down one level. "SigninButton" therefore names two
    // different objects, one on each screen.
    struct Case {
        const char* button;
        UIFormId screen;
        const char* back;
        std::vector<std::string> widgets;
    };
    const std::vector<Case> cases = {
        {"SettingButton", UIFormId::SettingUIPanel, "BackButton", {"Music_", "Voice_", "Shake_", "rectTransform"}},
        {"SigninButton", UIFormId::SigninUIPanel, "BackButton", {"Signin_", "SigninButton", "DoubleButton"}},
        {"GarageButton",
         UIFormId::GarageUIPanel,
         "CloseButton",
         {"Car/Viewport/Content", "Car_T/Viewport/Content", "Car_M/Viewport/Content", "xinxin", "_ControlBack/_Control",
          "_Control_text", "AccelerationBack/Acceleration", "Acceleration_text", "MaxSpeedBack/MaxSpeed", "MaxSpeed_text",
          "Name_", "MoneyBox/Money", "BuyButton/BuyMoney", "UICarpra"}},
    };
    GameWorld world;
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
    auto* menu = UIExtension::GetUIForm(UIFormId::MainUIPanel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        world.engine->Events().Click(menu->transform().Find(c.button)->gameObject());
        ASSERT_TRUE(world.RunUntil([&] { return UIExtension::HasUIForm(c.screen); }, 5));
        UGuiForm* screen = UIExtension::GetUIForm(c.screen);
        for (const std::string& path : c.widgets) EXPECT_NE(screen->transform().Find(path), nullptr) << path;
        EXPECT_FALSE(GameExtension::IsGame);
        world.engine->Events().Click(screen->transform().Find(c.back)->gameObject());
        world.Step();
        EXPECT_FALSE(UIExtension::HasUIForm(c.screen));
        EXPECT_TRUE(menu->Visible());
    }
    // The lists hold every car, accessory and paint, each with its owned mark and equipped tick.
    UIExtension::OpenUIForm(UIFormId::GarageUIPanel);
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::GarageUIPanel); }, 5));
    UGuiForm* garage = UIExtension::GetUIForm(UIFormId::GarageUIPanel);
    // Each entry shows a picture and a name of its own, and its owned mark lies clear of the name.
    for (auto [list, count] : {std::pair{"Car", 7}, std::pair{"Car_T", 10}, std::pair{"Car_M", 12}}) {
        Platform::Transform* content = garage->transform().Find(std::string(list) + "/Viewport/Content");
        ASSERT_EQ(content->childCount(), count) << list;
        // The equipped tick is the first child of the owned mark, which itself is child 1 of the
        // entry. The checks below rely on that same child order.
        EXPECT_NE(content->GetChild(0)->GetChild(1)->GetChild(0), nullptr);
        // A new set for each list: a name has to be unique within its list but may return in
        // another one.
        std::set<std::string> names;
        for (int i = 0; i < count; ++i) {
            Platform::Transform* entry = content->GetChild(i);
            SCOPED_TRACE(entry->gameObject().name());
            // A missing child gives null here, so that the assertion below reports it under the
            // entry's name instead of the test crashing.
            auto* picture =
                entry->Find("Picture") ? entry->Find("Picture")->gameObject().GetComponent<Platform::Image>() : nullptr;
            ASSERT_NE(picture, nullptr);
            EXPECT_FALSE(picture->sprite().empty());
            auto* label = entry->Find("Label") ? entry->Find("Label")->gameObject().GetComponent<Platform::Text>() : nullptr;
            ASSERT_NE(label, nullptr);
            // insert() reports false in second when the name is already in the set, which is how a
            // duplicate shows.
            EXPECT_TRUE(names.insert(label->text()).second) << label->text();
            EXPECT_EQ(label->text().find_first_of("0123456789"), std::string::npos) << "a name, not a number: " << label->text();
            // World rectangles put the mark and the label in one common space, whatever their
            // parents are.
            Platform::Rect mark = entry->GetChild(1)->gameObject().GetComponent<Platform::RectTransform>()->worldRect();
            Platform::Rect name = label->gameObject().GetComponent<Platform::RectTransform>()->worldRect();
            // Two rectangles overlap only if their ranges cross on both axes. The comparisons are
            // strict, so touching edges pass: a mark from 0 to 10 beside a name from 10 to 20
            // fails 10 < 10 and counts as clear.
            bool overlap =
                mark.xMin() < name.xMax() && name.xMin() < mark.xMax() && mark.yMin() < name.yMax() && name.yMin() < mark.yMax();
            EXPECT_FALSE(overlap) << "the owned mark covers the name";
        }
    }
    EXPECT_EQ(garage->transform().Find("xinxin")->childCount(), 5);
    // Each sign-in day: the reward label (child 2), the highlight (child 3), the claimed mark (child 4).
    UIExtension::OpenUIForm(UIFormId::SigninUIPanel);
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::SigninUIPanel); }, 5));
    Platform::Transform* days = UIExtension::GetUIForm(UIFormId::SigninUIPanel)->transform().Find("Signin_");
    ASSERT_EQ(days->childCount(), 7);
    // Five children are indices 0 to 4, so the claimed mark at index 4 is the last one.
    for (int d = 0; d < 7; ++d) EXPECT_EQ(days->GetChild(d)->childCount(), 5);
}
