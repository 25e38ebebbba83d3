// The sidebar widget in the game: the launch shows it in "ParameMgr" once the services are up,
// a tap on it opens the panel and starts no race, and the race start removes it.

#include <gtest/gtest.h>

#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "GameWorld.h"

using namespace Zolvex;
using Vx::VxUtils;

TEST(SidebarMenu, TheLaunchShowsTheWidgetInParameMgrATapOnItStartsNoRaceAndTheRaceRemovesIt) {
    GameWorld world;
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
    world.Step(60);  // the menu's fade-in
    Platform::GameObject* widget = VxUtils::sideBarWidget.Get();
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->transform().parent(), nullptr);
    EXPECT_EQ(widget->transform().parent()->gameObject().name(), "ParameMgr");

    bool down = false;
    Platform::Vector2 at;
    auto& input = world.engine->Input();
    world.engine->AddFrameHook(Platform::FramePhase::Input, [&](float) {
        if (down)
            input.PointerDown(at);
        else
            input.PointerUp();
    });
    auto tap = [&](Platform::Vector2 where) {
        at = where;
        down = true;
        world.Step();
        down = false;
        world.Step(2);
    };
    tap({55.f, 770.f});  // the widget's icon, at the left below the level (y from the bottom)
    EXPECT_NE(VxUtils::sideBarPanel.Get(), nullptr);
    EXPECT_FALSE(GameExtension::IsGame);
    VxUtils::sideBarPanel.Get()->SetActive(false);

    tap({270.f, 400.f});
    ASSERT_TRUE(world.RunUntil([] { return GameExtension::IsGame; }, 30));
    world.Step();
    EXPECT_EQ(VxUtils::sideBarWidget.Get(), nullptr);
}
