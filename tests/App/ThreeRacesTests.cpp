// Three autoplay races end to end: loading, main menu, race, results, the next level's menu;
// the progress is saved at the main menu with every reward.

#include <cstdlib>

#include <gtest/gtest.h>

#include "Platform/Framework/SettingStore.h"

#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

TEST(ThreeRaces, RewardsAndLevelsAreSavedAtTheMainMenu) {
    TempDir dir;
    ZolvexRun zolvex =
        RunZolvex("--headless --autoplay --races 3 --seed 11 --data-dir " + dir.File("data") + " --trace " + dir.File("t.jsonl"));
    ASSERT_EQ(zolvex.status, 0) << zolvex.output;

    static constexpr int kRange[7][2] = {{0, 0}, {100, 119}, {80, 99}, {70, 79}, {50, 59}, {30, 39}, {20, 29}};
    int low = 0, high = 0, races = 0, hudOpens = 0;
    TraceFile trace(dir.File("t.jsonl"));
    for (const TraceEvent& e : trace.Named("race.finish")) {
        int rank = e.value("rank", 0);
        ASSERT_GE(rank, 1);
        ASSERT_LE(rank, 6);
        low += kRange[rank][0];
        high += kRange[rank][1];
        ++races;
    }
    for (const TraceEvent& e : trace.Named("ui.open")) hudOpens += e.value("id", 0) == 103;
    EXPECT_EQ(races, 3);
    EXPECT_EQ(hudOpens, 3);  // one race per tap: the HUD opened once a race

    Platform::SettingStore saved;
    ASSERT_TRUE(saved.Load(dir.File("data/zolvex.db")));
    EXPECT_EQ(saved.Count(), 40 + 2) << "the 40 keys of the progress, the privacy consent the bot gave and the services' "
                                        "finished-level count";
    EXPECT_EQ(saved.GetInt("levelComplateCount", 0), 3);
    EXPECT_EQ(saved.GetInt("Gamepass", 0), 4);
    int money = saved.GetInt("Money", -1);
    EXPECT_GE(money, low);
    EXPECT_LE(money, high);
}
