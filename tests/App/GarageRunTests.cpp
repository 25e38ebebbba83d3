// The garage end to end: a scripted player with 3500 saved coins buys a car and a paint, and
// the race that follows starts with the new car.

#include <cstdlib>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "Platform/Framework/SettingStore.h"

#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

TEST(GarageRun, ScriptedPurchasesAreSavedAndTheNextRaceUsesTheNewCar) {
    TempDir dir;
    {
        Platform::SettingStore seed;
        ASSERT_TRUE(seed.Load(dir.File("data/zolvex.db")));
        seed.SetInt("Money", 3500);
        seed.SetInt("st_key_privacy_panel", 1);  // a returning player: the privacy policy is accepted
        ASSERT_TRUE(seed.Save());
    }
    std::ofstream(dir.File("garage.script")) << "2.0 click GarageButton\n"
                                                "2.5 click Car2\n"  // Thunder Duck, 1100 coins
                                                "3.0 click BuyButton\n"
                                                "3.3 click Car_T3\n"  // previewed only
                                                "3.6 click Car_M4\n"
                                                "4.0 click BuyButton\n"  // the paint, 500 coins
                                                "4.5 click CloseButton\n"
                                                "5.5 down 270 400\n"
                                                "5.6 up\n";
    ZolvexRun zolvex = RunZolvex("--headless --frames 420 --script " + dir.File("garage.script") + " --data-dir " +
                                 dir.File("data") + " --trace " + dir.File("t.jsonl"));
    ASSERT_EQ(zolvex.status, 0) << zolvex.output;

    Platform::SettingStore saved;
    ASSERT_TRUE(saved.Load(dir.File("data/zolvex.db")));
    EXPECT_EQ(saved.GetInt("Money", -1), 1900);
    EXPECT_TRUE(saved.GetBool("PlayerCar2", false));
    EXPECT_TRUE(saved.GetBool("PlayerCar_M4", false));
    EXPECT_FALSE(saved.GetBool("PlayerCar_T3", true));
    EXPECT_EQ(saved.GetInt("NowCar", -1), 2);
    EXPECT_EQ(saved.GetInt("NowCar_T", -1), 0);
    EXPECT_EQ(saved.GetInt("NowCar_M", -1), 4);

    // The first player car (type 10001) is hidden, type 10003 takes its start, then the race.
    std::vector<TraceEvent> players, starts;
    int hiddenFirst = 0, raceAfterNewCar = 0;
    TraceFile trace(dir.File("t.jsonl"));
    for (const TraceEvent& e : trace.Events()) {
        std::string name = e.value("event", "");
        if (name == "entity.show" && e.value("logic", "") == "PlayerCarMove") players.push_back(e);
        if (name == "entity.hide" && !players.empty() && e["id"] == players[0]["id"]) ++hiddenFirst;
        if (name == "car.start") starts.push_back(e);
        if (name == "race.start" && players.size() == 2) ++raceAfterNewCar;
    }
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0]["type"], 10001);
    EXPECT_EQ(players[1]["type"], 10003);
    EXPECT_EQ(hiddenFirst, 1);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1]["id"], players[1]["id"]);
    EXPECT_EQ(starts[1]["position"], starts[0]["position"]);
    EXPECT_EQ(raceAfterNewCar, 1);
}

namespace {

struct BotRun {
    int garageOpens = 0;
    int finishes = 0;
    std::vector<int> playerTypes;
};

/// One autoplay race from a save holding `money` coins and what `own` marks as owned.
BotRun RunBotFrom(TempDir& dir, int money, const std::function<void(Platform::SettingStore&)>& own) {
    {
        Platform::SettingStore seed;
        EXPECT_TRUE(seed.Load(dir.File("data/zolvex.db")));
        seed.SetInt("Money", money);
        own(seed);
        EXPECT_TRUE(seed.Save());
    }
    ZolvexRun zolvex =
        RunZolvex("--headless --autoplay --races 1 --data-dir " + dir.File("data") + " --trace " + dir.File("t.jsonl"));
    EXPECT_EQ(zolvex.status, 0) << zolvex.output;
    BotRun run;
    TraceFile trace(dir.File("t.jsonl"));
    for (const TraceEvent& e : trace.Named("ui.open")) run.garageOpens += e.value("id", 0) == 105;
    run.finishes = static_cast<int>(trace.Named("race.finish").size());
    for (const TraceEvent& e : trace.Named("entity.show")) {
        if (e.value("logic", "") == "PlayerCarMove") run.playerTypes.push_back(e["type"]);
    }
    return run;
}

}  // namespace

TEST(GarageRun, TheBotBuysTheNextCarItCanAffordAndRacesIt) {
    TempDir dir;
    BotRun run = RunBotFrom(dir, 3500, [](Platform::SettingStore&) {});
    Platform::SettingStore saved;
    ASSERT_TRUE(saved.Load(dir.File("data/zolvex.db")));
    EXPECT_TRUE(saved.GetBool("PlayerCar1", false));
    EXPECT_EQ(saved.GetInt("NowCar", -1), 1);
    EXPECT_FALSE(saved.GetBool("PlayerCar_M1", true));  // one purchase a visit
    EXPECT_EQ(saved.GetInt("Gamepass", -1), 2);
    int money = saved.GetInt("Money", -1);
    // The race's reward, plain or doubled by a rewarded video.
    EXPECT_GE(money, 3500 - 300 + 20);
    EXPECT_LE(money, 3500 - 300 + 2 * 119);
    EXPECT_EQ(run.garageOpens, 1);
    EXPECT_EQ(run.finishes, 1);
    // The first car, its replacement for the race, and the new car again at the next level's menu.
    EXPECT_EQ(run.playerTypes, (std::vector<int>{10001, 10002, 10002}));
}

TEST(GarageRun, WithEveryCarOwnedTheBotBuysOnePartAVisitAndStillFinishesTheRace) {
    TempDir dir;
    BotRun run = RunBotFrom(dir, 3500, [](Platform::SettingStore& seed) {
        for (int i = 1; i < 7; ++i) seed.SetBool("PlayerCar" + std::to_string(i), true);
        seed.SetBool("PlayerCar_T1", true);  // one more accessory than paints: a paint comes next
    });
    Platform::SettingStore saved;
    ASSERT_TRUE(saved.Load(dir.File("data/zolvex.db")));
    EXPECT_TRUE(saved.GetBool("PlayerCar_M1", false));
    EXPECT_EQ(saved.GetInt("NowCar_M", -1), 1);
    EXPECT_FALSE(saved.GetBool("PlayerCar_T2", true));
    EXPECT_EQ(saved.GetInt("NowCar", -1), 0);
    EXPECT_EQ(saved.GetInt("Gamepass", -1), 2);  // the race was finished
    int money = saved.GetInt("Money", -1);
    EXPECT_GE(money, 3000 + 20);
    EXPECT_LE(money, 3000 + 2 * 119);
    EXPECT_EQ(run.garageOpens, 1);
    EXPECT_EQ(run.finishes, 1);
}
