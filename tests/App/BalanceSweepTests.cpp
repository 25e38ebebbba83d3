// The balance curve, measured by the balance report over headless bot races on three seeds: the
// early game can be won, difficulty rises along the levels, rivals lose by being outdriven and
// not by suicide, the economy buys cars in time, each car outruns the one before on every track,
// and nobody is caught in a death loop. docs/DESIGN.md lists the curves these bounds hold.
// The races run in the services' ads-off mode: the curve is the driving's, not how often an
// interstitial happens to cover a race.

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunZolvex.h"
#include "TempDir.h"

namespace {

using Json = nlohmann::json;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kChecked = true;
#else
constexpr bool kChecked = false;
#endif
#else
constexpr bool kChecked = false;
#endif

// The sweep: three seeds, forty races from a fresh save, thirty levels for each fixed car and
// for random steering. Checked builds run many times slower: they sweep one seed over the
// levels that decide each bound (the first six from a fresh save, the last two for each car,
// random steering on three long tracks) and leave out the bounds that need the whole run (the
// fourth car by race 40, the win rates of levels 1 to 10 against 21 to 30).
struct Plan {
    std::vector<int> seeds;
    int economyRaces;
    std::string carRaces;     // the fixed-car runs' levels
    std::string randomRaces;  // the random-steering run's levels
    bool wholeRun;
};
const Plan kPlan = kChecked ? Plan{{1}, 6, "--races 2 --level 29", "--races 3 --level 28", false}
                            : Plan{{1, 2, 3}, 40, "--races 30", "--races 30", true};
constexpr int kCars = 7;

struct Sweep {
    std::string name;  // what the run is, for the failure messages
    std::string args;
    Json report;
};

/// Runs every sweep at once (as many at a time as the machine has cores) and reads its report.
void RunAll(std::vector<Sweep>& sweeps) {
    TempDir dir;
    unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    std::atomic<size_t> next{0};
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < sweeps.size();) {
                std::string data = dir.File(std::to_string(i));
                std::string report = data + "/report.json";
                RunZolvex("--headless --autoplay --ads off --data-dir " + data + " --report " + report + " " + sweeps[i].args);
                std::ifstream file(report);
                sweeps[i].report = Json::parse(file, nullptr, false);
            }
        });
    }
    for (std::thread& t : pool) t.join();
}

const Json& Races(const Sweep& sweep) {
    static const Json kNone = Json::array();
    return sweep.report.is_object() && sweep.report.contains("races") ? sweep.report["races"] : kNone;
}

double Mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) sum += v;
    return values.empty() ? 0.0 : sum / values.size();
}

}  // namespace

TEST(BalanceSweep, TheCurveHoldsOnEverySeed) {
    std::vector<Sweep> sweeps;
    for (int seed : kPlan.seeds) {
        std::string s = " --seed " + std::to_string(seed);
        sweeps.push_back({"economy seed " + std::to_string(seed), "--races " + std::to_string(kPlan.economyRaces) + s, {}});
        sweeps.push_back({"hold seed " + std::to_string(seed), "--races 1 --bot hold --car 0" + s, {}});
        sweeps.push_back({"random seed " + std::to_string(seed), kPlan.randomRaces + " --bot random --car 0" + s, {}});
        for (int car = 0; car < kCars; ++car) {
            sweeps.push_back({"car " + std::to_string(car) + " seed " + std::to_string(seed),
                              kPlan.carRaces + " --car " + std::to_string(car) + s,
                              {}});
        }
    }
    RunAll(sweeps);
    auto find = [&](const std::string& kind, int seed) -> const Sweep& {
        return *std::find_if(sweeps.begin(), sweeps.end(),
                             [&](const Sweep& s) { return s.name == kind + " seed " + std::to_string(seed); });
    };

    // Every run played all its races; no car died more than three times at one spot; no stretch
    // of a track lacks a checkpoint for more than a quarter of its length.
    for (const Sweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.name);
        ASSERT_TRUE(sweep.report.is_object()) << "no report from zolvex " << sweep.args;
        std::string args = sweep.args;
        int expected = std::stoi(args.substr(args.find("--races ") + 8));
        ASSERT_EQ(static_cast<int>(Races(sweep).size()), expected);
        for (const Json& race : Races(sweep)) {
            SCOPED_TRACE("level " + std::to_string(race["level"].get<int>()));
            EXPECT_TRUE(race["finished"].get<bool>());
            EXPECT_LE(race["worstSpot"].get<int>(), 3) << "a death loop";
            EXPECT_LE(race["longestUnchecked"].get<double>(), race["trackLength"].get<double>() / 4.0);
        }
    }

    std::map<int, std::vector<double>> rivalDeaths, ranks;  // by level / by block of five levels
    for (int seed : kPlan.seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Levels 1 to 5 from a fresh save: at least two wins and never last.
        int wins = 0;
        for (const Json& race : Races(find("economy", seed))) {
            int level = race["level"].get<int>(), rank = race["rank"].get<int>();
            ranks[(level - 1) / 5].push_back(rank);
            rivalDeaths[level].push_back(race["rivalDeaths"].get<int>());
            if (level > 5) continue;
            wins += rank == 1;
            EXPECT_LT(rank, 6) << "last on level " << level;
        }
        EXPECT_GE(wins, 2) << "wins on levels 1 to 5";
        // Holding the button only, a new player is not last on level 1.
        for (const Json& race : Races(find("hold", seed))) EXPECT_LT(race["rank"].get<int>(), 6) << "holding only on level 1";
        // Random steering finishes every track within 200 s.
        for (const Json& race : Races(find("random", seed)))
            EXPECT_LE(race["time"].get<double>(), 200.0) << "random steering on level " << race["level"].get<int>();
        // The first purchase within five races, the fourth car (index 3) by race 40.
        const Json& purchases = find("economy", seed).report["summary"]["purchases"];
        ASSERT_FALSE(purchases.empty()) << "nothing was bought";
        EXPECT_LE(purchases[0]["afterRaces"].get<int>(), 5);
        bool fourth =
            std::any_of(purchases.begin(), purchases.end(), [](const Json& p) { return p["kind"] == "car" && p["index"] == 3; });
        if (kPlan.wholeRun) {
            EXPECT_TRUE(fourth) << "the fourth car was not bought in " << kPlan.economyRaces << " races";
        }
    }
    for (const auto& [block, values] : ranks)
        EXPECT_LE(Mean(values), 3.0) << "mean rank on levels " << block * 5 + 1 << " to " << block * 5 + 5;
    for (const auto& [level, values] : rivalDeaths) EXPECT_LE(Mean(values), 8.0) << "rival deaths a race on level " << level;

    // Difficulty rises: with the first car, the win rate over levels 21 to 30 is at most two
    // thirds of that over levels 1 to 10, and never zero.
    std::vector<double> early, late;
    for (int seed : kPlan.seeds) {
        for (const Json& race : Races(find("car 0", seed))) {
            int level = race["level"].get<int>();
            double win = race["rank"].get<int>() == 1 ? 1.0 : 0.0;
            if (level <= 10) early.push_back(win);
            if (level > 20) late.push_back(win);
        }
    }
    if (kPlan.wholeRun) {
        EXPECT_GT(Mean(late), 0.0);
        EXPECT_LE(Mean(late), Mean(early) * 2.0 / 3.0) << "levels 1-10 " << Mean(early) << ", levels 21-30 " << Mean(late);
    }

    // The bot drives every car over every track without losing it: not into a hazard, not off a
    // jump, not through a landing deck into the chasm below.
    for (int seed : kPlan.seeds) {
        for (int car = 0; car < kCars; ++car) {
            for (const Json& race : Races(find("car " + std::to_string(car), seed))) {
                for (const Json& deaths : race["deaths"]) {
                    EXPECT_NE(deaths["car"].get<std::string>(), "player")
                        << "car " << car << " seed " << seed << " died on level " << race["level"].get<int>() << " at waypoints "
                        << deaths["waypoints"].dump();
                }
            }
        }
    }

    // Every car is faster than the one before on every track (mean race time over the seeds).
    std::set<int> levels;
    for (const Json& race : Races(find("car 0", kPlan.seeds[0]))) levels.insert(race["level"].get<int>());
    for (int level : levels) {
        std::vector<double> times;
        for (int car = 0; car < kCars; ++car) {
            std::vector<double> t;
            for (int seed : kPlan.seeds) {
                for (const Json& race : Races(find("car " + std::to_string(car), seed)))
                    if (race["level"].get<int>() == level) t.push_back(race["time"].get<double>());
            }
            times.push_back(Mean(t));
        }
        for (int car = 1; car < kCars; ++car)
            EXPECT_LT(times[car], times[car - 1]) << "level " << level << ": car " << car << " against car " << car - 1;
    }
}

// The report of two races from a fresh save: one record each, coins carried from one race to
// the next, every death with its waypoint, the summary's blocks and rival deaths a race; a
// fixed car is raced and nothing is bought; a report that cannot be written fails the run.
TEST(BalanceReport, RecordsEachRaceAndSumsThemUp) {
    TempDir dir;
    RunZolvex("--headless --autoplay --races 2 --level 5 --seed 7 --data-dir " + dir.File("a") + " --report " +
              dir.File("a.json"));
    std::ifstream file(dir.File("a.json"));
    Json report = Json::parse(file, nullptr, false);
    ASSERT_TRUE(report.is_object());
    const Json& races = report["races"];
    ASSERT_EQ(races.size(), 2u);
    EXPECT_EQ(races[0]["level"], 5);
    EXPECT_EQ(races[1]["level"], 6);
    EXPECT_EQ(races[0]["track"], 30005);
    EXPECT_EQ(races[0]["coinsBefore"], 0);
    EXPECT_EQ(races[1]["coinsBefore"], races[0]["coinsAfter"]);  // too few coins to buy anything
    int rivalDeaths = 0;
    for (const Json& race : races) {
        EXPECT_TRUE(race["finished"].get<bool>());
        EXPECT_GT(race["time"].get<double>(), 5.0);
        int reward = race["coinsAfter"].get<int>() - race["coinsBefore"].get<int>();
        EXPECT_GE(reward, 20);
        EXPECT_LE(reward, 240);  // the first place's reward, doubled
        EXPECT_TRUE(race["purchases"].empty());
        int counted = 0;
        for (const Json& car : race["deaths"]) {
            for (const Json& waypoint : car["waypoints"]) EXPECT_GE(waypoint.get<int>(), 0);
            if (car["car"] != "player") counted += static_cast<int>(car["waypoints"].size());
        }
        EXPECT_EQ(race["rivalDeaths"], counted);
        rivalDeaths += counted;
    }
    const Json& summary = report["summary"];
    ASSERT_EQ(summary["blocks"].size(), 2u);
    EXPECT_EQ(summary["blocks"][0]["levels"], "1-5");
    EXPECT_EQ(summary["blocks"][1]["levels"], "6-10");
    EXPECT_EQ(summary["blocks"][0]["meanRank"], races[0]["rank"].get<int>());
    EXPECT_DOUBLE_EQ(summary["rivalDeathsPerRace"].get<double>(), rivalDeaths / 2.0);

    RunZolvex("--headless --autoplay --races 1 --car 2 --data-dir " + dir.File("b") + " --report " + dir.File("b.json"));
    std::ifstream fixed(dir.File("b.json"));
    Json carRun = Json::parse(fixed, nullptr, false);
    ASSERT_TRUE(carRun.is_object());
    EXPECT_EQ(carRun["races"][0]["car"], 2);
    EXPECT_TRUE(carRun["summary"]["purchases"].empty());

    ZolvexRun unwritable =
        RunZolvex("--headless --autoplay --races 1 --data-dir " + dir.File("c") + " --report /nonexistent-dir/r.json");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.output.find("cannot write the report '/nonexistent-dir/r.json'"), std::string::npos);
}
