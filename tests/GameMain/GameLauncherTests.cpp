// A second launch in one process: once GameLauncher::ResetStatics has run, the game starts as the
// first launch did, whatever that launch left behind in the middle of a race.

#include <vector>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameLauncher.h"
#include "GameMain/Scripts/UI/UIExtension.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {

/// The trace of one launch (without its network outcomes): to the main menu, a tap that starts the race, two seconds of racing,
/// then the game shut down mid-race.
std::vector<TraceEvent> LaunchAndRace() {
    GameWorld world;  // calls GameLauncher::ResetStatics before it boots
    EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
    auto& input = world.engine->Input();
    world.engine->AddFrameHook(Platform::FramePhase::Input, [&](float) {
        if (world.engine->Time().FrameCount() % 5 == 0)
            input.PointerDown({270.f, 400.f});
        else
            input.PointerUp();
    });
    EXPECT_TRUE(world.RunUntil([] { return GameExtension::IsGame; }, 30));
    world.Step(120);
    std::vector<TraceEvent> events;
    for (const TraceEvent& e : world.trace.Events())
        if (!IsNetworkOutcome(e)) events.push_back(e);
    return events;
}

}  // namespace

TEST(GameLauncher, ALaunchAfterResetStaticsTracesLikeTheFirst) {
    std::vector<TraceEvent> first = LaunchAndRace();
    ASSERT_FALSE(first.empty());
    // Race flags and progress in memory as a race that just ended leaves them; entity ids, music
    // and the main font are left by the first launch itself.
    GameExtension::IsGame = true;
    GameExtension::GameOver = true;
    GameExtension::Ranking = 3;
    GameData::Instance().Gamepass = 7;
    GameData::Instance().Money = 900;

    std::vector<TraceEvent> second = LaunchAndRace();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(second[i], first[i]) << "event " << i << " differs";
    }
}
