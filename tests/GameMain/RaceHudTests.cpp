// The race HUD: what it shows and its nitro button.

#include <filesystem>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/GameUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "GameWorld.h"
#include "RecordingAdAgent.h"

using namespace Zolvex;

namespace {
// Brings a game into a running race with its HUD open, and hands out the procedure, the HUD and
// the player's car. The pointers are borrowed from the game inside world and must not be used
// after it or its race is gone.
struct HudWorld {
    explicit HudWorld(GameWorldDef def = {}) : world(def) {
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor. A failed launch is thus reported, but the constructor goes on.
        EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
        world.Step();
        RecordingAdAgent::Install();
        menu = world.Current<ProcedureMenu>();
        // Starts the race by hand instead of by a tap. The two frames after it give the race
        // screen time to load; before that there is no HUD to fetch.
        GameExtension::IsGame = true;
        menu->StartGame();
        world.Step(2);
        hud = menu->m_GameUIPanel.Get();
        car = menu->_playerCarMove.Get();
    }
    GameWorld world;
    ProcedureMenu* menu = nullptr;
    GameUIPanel* hud = nullptr;
    PlayerCarMove* car = nullptr;
};
}  // namespace

// The HUD's update is called by hand with no time passing and no frame stepped, so the speed,
// distance and rank set here are still in place when the texts are read.
TEST(RaceHud, OpensWithTheLevelAndTheNitroStockThenFollowsTheCar) {
    HudWorld w;
    ASSERT_NE(w.hud, nullptr);
    EXPECT_EQ(w.hud->GamePass_Text->text(), "关卡：1");
    EXPECT_EQ(w.hud->Nitrogen_Text->text(), "2");
    EXPECT_FALSE(w.hud->Nitrogen->activeSelf());
    struct Case {
        float speed;
        const char* shown;
    };
    // The speed is cut to a whole number first and then multiplied by four: 37.9 becomes 37 and
    // shows 148, and 0.9 becomes 0 and shows 0, not 3.
    for (Case c : {Case{37.9f, "148 km/h"}, Case{0.9f, "0 km/h"}, Case{50.f, "200 km/h"}}) {
        w.car->Speed = c.speed;
        w.hud->OnUpdate(0.f, 0.f);
        EXPECT_EQ(w.hud->Speed_Text->text(), c.shown) << c.speed;
        EXPECT_NEAR(w.hud->Speed_image->fillAmount(), std::min(1.f, c.speed / w.car->myCarData->m_MaxSpeed), 1e-4f);
    }
    w.car->_CartotalDistance = w.menu->_map->totalDistance;
    w.hud->OnUpdate(0.f, 0.f);
    EXPECT_FLOAT_EQ(w.hud->MapCourse->fillAmount(), 1.f);
    w.car->Car_Ranking = 4;
    w.hud->OnUpdate(0.f, 0.f);
    EXPECT_EQ(w.hud->Rank_Text->text(), "第 4 名");
}

TEST(RaceHud, NitroSpendsTheStockOneBoostAtATime) {
    HudWorld w;
    w.hud->SpeedUp();
    EXPECT_TRUE(w.car->IsSpeedUp);
    EXPECT_EQ(GameData::Instance().Nitrogen, 1);
    EXPECT_EQ(w.hud->Nitrogen_Text->text(), "1");
    w.hud->SpeedUp();  // refused while the boost runs
    EXPECT_EQ(GameData::Instance().Nitrogen, 1);
    // Slightly more than four seconds at sixty frames a second, by which time the boost has run
    // out.
    w.world.Step(245);
    EXPECT_FALSE(w.car->IsSpeedUp);
    w.hud->SpeedUp();
    EXPECT_EQ(GameData::Instance().Nitrogen, 0);
    // At zero the count gives way to the Nitrogen object, which stays hidden while there is stock.
    EXPECT_TRUE(w.hud->Nitrogen->activeSelf());
    EXPECT_FALSE(w.hud->Nitrogen_Text->gameObject().activeSelf());
    // The second boost has to end too, or the next press would be refused for the running boost
    // and never reach the empty stock.
    w.world.Step(245);
    // Empty: the race freezes and the ad manager holds the video's callback until the result.
    w.hud->SpeedUp();
    EXPECT_FLOAT_EQ(w.world.engine->Time().TimeScale(), 0.f);
    ASSERT_TRUE(Vx::VxUtils::adManager && Vx::VxUtils::adManager->rewardVideoCallBackObj);
    Vx::VxUtils::adManager->rewardVideoCallBackObj->onFail("closed");
    EXPECT_FLOAT_EQ(w.world.engine->Time().TimeScale(), 1.f);
    EXPECT_EQ(GameData::Instance().Nitrogen, 0);
    EXPECT_FALSE(w.car->IsSpeedUp);
    w.world.Step(2);  // the toast's picture loads
    ASSERT_NE(UIExtension::PanelObj(), nullptr);
    EXPECT_EQ(UIExtension::PanelObj()->GetComponent<Platform::Image>()->sprite(), "Assets/GameMain/Image/shibai.png");
}

TEST(RaceHud, RewardedVideoRefillsOneAndBoosts) {
    HudWorld w;
    // The state an empty press leaves behind: no stock and a frozen race. The reward adds one and
    // boosts at once without spending it, so the stock reads 1 while the boost runs.
    GameData::Instance().Nitrogen = 0;
    w.world.engine->Time().SetTimeScale(0.f);
    w.hud->OnRewardVideoSuccess();
    EXPECT_EQ(GameData::Instance().Nitrogen, 1);
    EXPECT_EQ(w.hud->Nitrogen_Text->text(), "1");
    EXPECT_FALSE(w.hud->Nitrogen->activeSelf());
    EXPECT_TRUE(w.car->IsSpeedUp);
    EXPECT_FLOAT_EQ(w.world.engine->Time().TimeScale(), 1.f);
    // The "yhqjl" toast shows under the HUD for one second.
    Platform::GameObject* toast = UIExtension::PanelObj();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->activeSelf());
    EXPECT_EQ(toast->transform().parent(), &w.hud->transform());
    w.world.Step(62);
    EXPECT_FALSE(toast->activeSelf());
}

// Works on a copy of the assets, so the damaged prefab stays inside the temporary directory.
TEST(RaceHud, MissingWidgetIsNamedAndTheRestWorks) {
    TempDir assets;
    std::filesystem::copy(std::string(ZOLVEX_SOURCE_DIR) + "/Assets", assets.File("Assets"),
                          std::filesystem::copy_options::recursive);
    std::string hudFile = assets.File("Assets/GameMain/Entities/UIPanel_CN/GameUIPanel_EN.prefab");
    std::string text = ReadFileBytes(hudFile);
    // The quotes are part of the search, so a longer name that contains this one does not match.
    // With them it is 11 characters, the length replaced below.
    size_t at = text.find("\"Rank_Text\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "\"Renamed\"");
    WriteFileBytes(hudFile, text);
    // Made before the world, since the missing widget is logged while the constructor opens the
    // HUD.
    Platform::LogCapture log;
    HudWorld w(GameWorldDef{.assetRoot = assets.Path().string()});
    ASSERT_NE(w.hud, nullptr);
    EXPECT_TRUE(log.Contains({"GameUIPanel_EN", "Rank_Text"}));
    w.car->Speed = 10.f;
    w.world.Step();
    // A whole frame ran, in which the car may have changed its speed, so the expected text is
    // worked out from the speed after the step.
    EXPECT_EQ(w.hud->Speed_Text->text(), std::to_string(static_cast<int>(w.car->Speed) * 4) + " km/h");
}
