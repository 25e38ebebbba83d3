// Opening, finding and closing screens by id.

#include <gtest/gtest.h>

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "GameMain/Scripts/UI/UGuiForm.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Framework/DataTableManager.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {
// Checks opening, finding and closing of screens by id through UIExtension, on a fresh world
// without the boot sequence and with a table of two rows. Screen 101 allows a single instance,
// counted from the request and not from the end of loading, while 103 may be opened again. Loading
// takes time, so the tests step the world twice before they look a screen up.
struct ScreenWorld {
    ScreenWorld() : world(GameWorldDef{.boot = false}) {
        GameEntry::Bind(world.engine.get());
        GameLauncher::RegisterComponents();
        world.engine->UI().AddUIGroup("Default", 0);
        world.engine->UI().AddUIGroup("Popup", 1);
        auto* table = world.engine->DataTable().CreateDataTable<DRUIPanel>();
        std::string error;
        EXPECT_TRUE(table->ParseData(std::string_view("\t101\t\tMainUIPanel\tDefault\tfalse\tfalse\n"
                                                      "\t103\t\tGameUIPanel\tPopup\ttrue\ttrue\n"),
                                     &error))
            << error;
    }
    GameWorld world;
};
}  // namespace

TEST(ScreenOperations, SingleInstanceScreenOpensOnceWhileLoadingOrOpen) {
    ScreenWorld s;
    auto first = UIExtension::OpenUIForm(UIFormId::MainUIPanel);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(UIExtension::OpenUIForm(UIFormId::MainUIPanel).has_value());  // still loading
    s.world.Step(2);
    ASSERT_TRUE(UIExtension::HasUIForm(UIFormId::MainUIPanel));
    UGuiForm* open = UIExtension::GetUIForm(UIFormId::MainUIPanel);
    EXPECT_FALSE(UIExtension::OpenUIForm(101).has_value());  // open
    EXPECT_EQ(UIExtension::GetUIForm(UIFormId::MainUIPanel), open);
    EXPECT_EQ(open->SerialId(), *first);

    // Closing frees the id at once, so the same screen can be requested again without a step in
    // between.
    UIExtension::CloseUIForm(open);
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::MainUIPanel));
    EXPECT_TRUE(UIExtension::OpenUIForm(UIFormId::MainUIPanel).has_value());
}

TEST(ScreenOperations, MultiInstanceScreenOpensAgain) {
    ScreenWorld s;
    // Both requests are made before any step, so each gets its own serial id while still loading.
    auto a = UIExtension::OpenUIForm(UIFormId::GameUIPanel);
    auto b = UIExtension::OpenUIForm(UIFormId::GameUIPanel);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
}

TEST(ScreenOperations, MissingRowOrGroupAnswersNothing) {
    ScreenWorld s;
    // The table has no row for this id, and the answer is an empty result.
    EXPECT_FALSE(UIExtension::OpenUIForm(UIFormId::GarageUIPanel).has_value());
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::GarageUIPanel));
    UIExtension::OpenUIForm(UIFormId::MainUIPanel);
    s.world.Step(2);
    EXPECT_TRUE(UIExtension::HasUIForm(UIFormId::MainUIPanel, "Default"));
    // A group name narrows the search: the screen is open, but only in Default. An unknown group
    // answers false or null.
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::MainUIPanel, "Popup"));
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::MainUIPanel, "NoSuchGroup"));
    EXPECT_EQ(UIExtension::GetUIForm(UIFormId::MainUIPanel, "NoSuchGroup"), nullptr);
}
