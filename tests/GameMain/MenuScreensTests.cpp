// The loading bar, the main menu's counters and buttons, and the reward popup.

#include <gtest/gtest.h>

#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/AddGetUIPanel.h"
#include "GameMain/Scripts/UI/LoadingUIPanel.h"
#include "GameMain/Scripts/UI/MainUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameWorld.h"
#include "Platform/EventSystem.h"
#include "Platform/GameObject.h"
#include "Platform/Image.h"
#include "Platform/Log.h"
#include "Platform/Text.h"

using namespace Zolvex;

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
    GameData::Instance().Money = 100000;
    GameData::Instance().Shield = 3;
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
    auto* menu = dynamic_cast<MainUIPanel*>(UIExtension::GetUIForm(UIFormId::MainUIPanel));
    EXPECT_EQ(menu->Money_Text->text(), "100000");
    EXPECT_EQ(menu->Shield_Text->text(), "3");
    EXPECT_EQ(menu->Nitrogen_Text->text(), "2");
    EXPECT_EQ(menu->GamePass_Text->text(), "关卡：1");

    // The reward popup opens over it from its button, pays out, and goes back.
    Platform::EventSystem::Current()->Click(menu->transform().Find("AddGetButton")->gameObject());
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::AddGetUIPanel); }, 5));
    EXPECT_FALSE(GameExtension::IsGame);  // a press on a button never starts a race
    auto* popup = dynamic_cast<AddGetUIPanel*>(UIExtension::GetUIForm(UIFormId::AddGetUIPanel));
    popup->_But(true);  // shields
    Platform::LogCapture log;
    popup->OnRewardSuccess();
    EXPECT_TRUE(log.Contains("加护盾"));
    EXPECT_EQ(GameData::Instance().Shield, 5);
    popup->returnMain();
    world.Step(2);
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::AddGetUIPanel));
    EXPECT_EQ(menu->Shield_Text->text(), "5");  // refreshed when revealed
}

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
    for (Step s : {Step{false, 2}, Step{false, 1}, Step{true, 2}, Step{true, 0}}) {
        popup->_But(s.right);
        EXPECT_EQ(popup->Selection(), s.selection);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(popup->AddGat[i]->activeSelf(), i == s.selection);
    }
    int coins = GameData::Instance().Money;
    popup->OnRewardSuccess();
    EXPECT_EQ(GameData::Instance().Money, coins + 200);
    int nitro = GameData::Instance().Nitrogen;
    popup->Add_But();  // no video to be had: nothing is paid
    EXPECT_EQ(GameData::Instance().Nitrogen, nitro);
}
