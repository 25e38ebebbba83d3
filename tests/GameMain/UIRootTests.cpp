// The objects under the screens' root stay as many from race to race. A closed screen is kept
// for its next open, so the first garage visit adds the garage and its showcase car copy once
// (about 400 objects); later visits reuse them, and nothing else piles up.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/AutoPlay.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Framework/UIManager.h"
#include "Platform/Scene/GameObject.h"

#include "GameWorld.h"

namespace {

using namespace Zolvex;

int CountObjects(const Platform::Transform& t) {
    int n = 1;
    for (int i = 0; i < t.childCount(); ++i) n += CountObjects(*t.GetChild(i));
    return n;
}

int GarageOpens(const GameWorld& world) {
    int opens = 0;
    for (const TraceEvent& e : world.trace.Named("ui.open"))
        opens += e.value("asset", "").find("GarageUIPanel") != std::string::npos;
    return opens;
}

TEST(UIRoot, ObjectsStayFlatOverRacesAndGarageVisits) {
    GameWorld world(GameWorldDef{.seed = 5, .ads = false});
    App::AutoPlay bot(*world.engine, 5);  // its coins first buy something in the garage before the fourth race
    std::vector<int> counts;
    int firstGarageRace = -1;
    for (int race = 1; race <= 14; ++race) {
        ASSERT_TRUE(world.RunUntil(
            [&] {
                return bot.RacesCompleted() >= race && world.Current<ProcedureMenu>() &&
                       UIExtension::HasUIForm(UIFormId::MainUIPanel);
            },
            60 * 600))
            << "race " << race;
        counts.push_back(CountObjects(world.engine->UI().Root()));
        if (firstGarageRace < 0 && GarageOpens(world) > 0) firstGarageRace = race;
    }
    ASSERT_GT(firstGarageRace, 0) << "the bot visited the garage";
    ASSERT_LT(firstGarageRace, 8) << "with races left to watch after the first visit";
    EXPECT_GE(GarageOpens(world), 2) << "the garage was visited again";
    // Two objects of slack: the toast picture moves to the screen that shows it.
    auto [low, high] = std::minmax_element(counts.begin() + firstGarageRace, counts.end());
    EXPECT_LE(*high - *low, 2) << "from " << *low << " to " << *high << " objects under the screens' root";
}

}  // namespace
