// The privacy consent panel at the game's launch: it covers the main menu on a first launch,
// takes the taps meant for the road below, and is gone for good once accepted.

#include <memory>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventSystem.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {

/// Taps the open road of the main menu's picture for `frames` frames (down every fifth frame,
/// in the input phase).
void TapTheRoad(GameWorld& world, int frames) {
    // The hook stays with the engine: it holds its count, and lifts the finger once done.
    auto left = std::make_shared<int>(frames);
    Platform::Input& input = world.engine->Input();
    world.engine->AddFrameHook(Platform::FramePhase::Input, [&input, left](float) {
        if (*left > 0 && (*left)-- % 5 == 0)
            input.PointerDown({270.f, 400.f});
        else
            input.PointerUp();
    });
    world.Step(frames + 1);
}

}  // namespace

TEST(PrivacyLaunch, TheFirstLaunchAsksOverTheMenuWhichStartsNoRaceUntilTheConsentIsGiven) {
    TempDir data;
    {
        GameWorld world({.dataDir = data.Path().string(), .firstLaunch = true});
        ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
        world.Step(30);
        Platform::GameObject* panel = Vx::VxUtils::privacyPanel.Get();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->transform().parent()->gameObject().name(), "Canvas");
        TapTheRoad(world, 60);
        EXPECT_FALSE(GameExtension::IsGame) << "the panel takes the taps";

        world.engine->Events().Click(panel->transform().Find("MainPanel/BtnOK")->gameObject());
        world.Step();
        EXPECT_EQ(Vx::VxUtils::privacyPanel.Get(), nullptr);
        EXPECT_EQ(Vx::VXLocalStorage::getIntItem("st_key_privacy_panel", -1), 1);
        TapTheRoad(world, 30);
        EXPECT_TRUE(GameExtension::IsGame);
    }
    // The next launch on the same data asks nothing.
    GameWorld again({.dataDir = data.Path().string(), .firstLaunch = true});
    ASSERT_TRUE(again.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
    EXPECT_EQ(Vx::VxUtils::privacyPanel.Get(), nullptr);
    TapTheRoad(again, 30);
    EXPECT_TRUE(GameExtension::IsGame);
}
