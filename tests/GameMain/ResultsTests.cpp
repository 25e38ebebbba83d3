// The race results: the reward for the place, collecting plain or doubled.

#include <gtest/gtest.h>

#include "GameMain/Scripts/Procedure/ProcedureMain.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/GameOverUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Text.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {
/// A world at the results of a race finished in `place`.
struct ResultsWorld {
    // Waits for the main menu, starts a race, then sets the place and the finished flag by hand,
    // so no race has to be driven. The place is written first, so it is already there when the
    // flag is seen.
    explicit ResultsWorld(int place) {
        EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
        GameExtension::IsGame = true;
        world.Current<ProcedureMenu>()->StartGame();
        world.Step(2);
        GameExtension::Ranking = place;
        GameExtension::GameOver = true;
        EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::GameOverUIPanel); }, 10));
        screen = dynamic_cast<GameOverUIPanel*>(UIExtension::GetUIForm(UIFormId::GameOverUIPanel));
    }
    GameWorld world;
    GameOverUIPanel* screen = nullptr;
};
}  // namespace

TEST(Results, EachPlaceDrawsItsRewardAndShowsItsMarker) {
    struct Case {
        int place, low, high;
    };
    // Each case gets a world of its own, because a world reaches the results for one place only.
    for (Case c : {Case{1, 100, 119}, Case{3, 70, 79}, Case{6, 20, 29}}) {
        ResultsWorld r(c.place);
        ASSERT_NE(r.screen, nullptr);
        EXPECT_GE(r.screen->Money, c.low);
        EXPECT_LE(r.screen->Money, c.high);
        EXPECT_EQ(r.screen->text->text(), std::to_string(r.screen->Money));
        // The markers count from 0 and the places from 1: for place 3 only the marker at index 2
        // may be active.
        for (size_t i = 0; i < r.screen->Ranking.size(); ++i)
            EXPECT_EQ(r.screen->Ranking[i]->activeSelf(), static_cast<int>(i) + 1 == c.place);
    }
    int money = 7;
    // Place 0 has no reward: the draw returns false and leaves the caller's 7 untouched.
    EXPECT_FALSE(GameOverUIPanel::DrawReward(0, money));
    EXPECT_EQ(money, 7);
}

// A rich player on the last level: the coins and the level stop at their limits.
TEST(Results, CollectingAtTheLimitsSaturatesTheCoinsAndTheLevel) {
    for (bool doubled : {false, true}) {
        ResultsWorld r(1);
        // Seven below the largest int, while first place pays at least 100, so a plain addition
        // would overflow.
        GameData::Instance().Money = 2147483640;
        GameData::Instance().Gamepass = 2147483647;
        if (doubled) {
            r.screen->OnDoubleSuccess();
        } else {
            r.screen->GatMain();
        }
        EXPECT_EQ(GameData::Instance().Money, 2147483647);
        EXPECT_EQ(GameData::Instance().Gamepass, 2147483647);
        // The level is read again once the menu is back, because the return must not move it past
        // the limit either.
        EXPECT_TRUE(r.world.RunUntil([&] { return r.world.Current<ProcedureMenu>() != nullptr; }, 5));
        EXPECT_EQ(GameData::Instance().Gamepass, 2147483647);
    }
}

TEST(Results, CollectingRaisesTheLevelAndPaysOnceOrTwice) {
    for (bool doubled : {false, true}) {
        ResultsWorld r(2);
        // Coins and reward are both read before collecting, which changes the coins and closes the
        // screen.
        int before = GameData::Instance().Money;
        int reward = r.screen->Money;
        if (doubled) {
            r.screen->OnDoubleFail("closed early");
            EXPECT_TRUE(UIExtension::HasUIForm(UIFormId::GameOverUIPanel));  // still open; both buttons work
            r.screen->OnDoubleSuccess();
        } else {
            r.screen->GatMain();
        }
        EXPECT_EQ(GameData::Instance().Money, before + (doubled ? 2 : 1) * reward);
        // One collect moves the level from 1 to 2, doubled or not: only the coins are doubled.
        EXPECT_EQ(GameData::Instance().Gamepass, 2);
        EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::GameOverUIPanel));
        EXPECT_TRUE(r.world.RunUntil([&] { return r.world.Current<ProcedureMenu>() != nullptr; }, 5));
    }
}
