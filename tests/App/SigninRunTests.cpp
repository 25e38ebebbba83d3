// The daily sign-in end to end: scripted runs of the executable on the clock --now sets, each
// read back from the save database, and a claim whose process is killed right after its save.

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include "App/CommandLine.h"
#include "Platform/Framework/SettingStore.h"

#include "RunZolvex.h"
#include "TempDir.h"

extern char** environ;

namespace {

/// A script that opens the sign-in from the main menu and presses `buttons` half a second apart.
std::string SigninScript(const std::vector<std::string>& buttons) {
    std::string script = "2.0 click SigninButton\n";  // the main menu's
    double at = 2.5;
    for (const std::string& button : buttons) {
        script += std::to_string(at) + " click " + button + "\n";  // the sign-in screen's, on top
        at += 0.5;
    }
    return script;
}

/// One integer or text of the save database's kv table, read as another program would while the
/// game runs; nothing while the key is missing or the database is busy.
std::optional<std::string> ReadKv(const std::string& db, const std::string& key) {
    sqlite3* handle = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 50);
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM kv WHERE key = ?1", -1, &query, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(query) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(handle);
    return value;
}

struct Saved {
    int signin, money, nitrogen, shield;
    bool car5;
    std::string lastDay;
};

Saved ReadSaved(const std::string& db) {
    Platform::SettingStore store;
    EXPECT_TRUE(store.Load(db));
    return {store.GetInt("Signin", -1), store.GetInt("Money", -1),          store.GetInt("Nitrogen", -1),
            store.GetInt("Shield", -1), store.GetBool("PlayerCar5", false), store.GetString("lastDay", "")};
}

}  // namespace

TEST(SigninRun, NowTakesALocalDateAndTimeAndRefusesAnythingElseWithTheUsage) {
    App::ParseResult parsed = App::ParseCommandLine({"--now", "2026-12-24T23:59:00"});
    ASSERT_EQ(parsed.error, "");
    ASSERT_TRUE(parsed.options.now.has_value());
    EXPECT_EQ(parsed.options.now->ToText(), "2026-12-24T23:59:00");
    for (const char* bad : {"2026-12-24", "2026-12-24 23:59:00", "2026-02-30T10:00:00", "2026-12-24T24:00:00", "tomorrow", ""}) {
        EXPECT_NE(App::ParseCommandLine({"--now", bad}).error, "") << bad;
    }
    EXPECT_NE(App::ParseCommandLine({"--now"}).error, "");
    ZolvexRun run = RunZolvex("--headless --frames 1 --now 2026-12-24T23:60:00");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("--now needs a local date and time"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: zolvex"), std::string::npos);
    EXPECT_NE(RunZolvex("--help").output.find("--now DATE-TIME"), std::string::npos);
}

TEST(SigninRun, AWeekOfScriptedDaysIsSavedRunByRun) {
    struct Day {
        const char* now;
        std::vector<std::string> buttons;
        Saved saved;
    };
    // A first run starts with 0 coins, 2 nitro, 0 shields; each claim comes 2.5 s into its run.
    const std::vector<Day> days = {
        {"2026-12-01T10:00:00", {"SigninButton", "SigninButton"}, {1, 200, 2, 0, false, "2026-12-01T10:00:02"}},
        {"2026-12-01T23:59:00", {"SigninButton", "DoubleButton"}, {1, 200, 2, 0, false, "2026-12-01T10:00:02"}},  // same day
        {"2026-12-02T23:59:00", {"SigninButton"}, {2, 200, 4, 0, false, "2026-12-02T23:59:02"}},
        {"2026-12-03T00:01:00", {"SigninButton"}, {3, 200, 4, 2, false, "2026-12-03T00:01:02"}},  // two minutes later
        {"2026-12-04T12:00:00", {"DoubleButton", "SigninButton"}, {4, 1200, 4, 2, false, "2026-12-04T12:00:02"}},
        // The run's clock passes midnight before the claim: it counts for the new day.
        {"2026-12-05T23:59:58", {"SigninButton", "SigninButton"}, {5, 1200, 8, 2, false, "2026-12-06T00:00:00"}},
        {"2026-12-07T09:00:00", {"SigninButton"}, {6, 1200, 8, 6, false, "2026-12-07T09:00:02"}},
        {"2026-12-08T09:00:00", {"SigninButton"}, {7, 1200, 8, 6, true, "2026-12-08T09:00:02"}},
        {"2026-12-09T09:00:00", {"SigninButton", "DoubleButton"}, {7, 1200, 8, 6, true, "2026-12-08T09:00:02"}},  // an eighth
    };
    TempDir dir;
    for (const Day& day : days) {
        SCOPED_TRACE(day.now);
        std::ofstream(dir.File("signin.script"), std::ios::trunc) << SigninScript(day.buttons);
        ZolvexRun zolvex = RunZolvex("--headless --frames 240 --now " + std::string(day.now) + " --script " +
                                     dir.File("signin.script") + " --data-dir " + dir.File("data"));
        ASSERT_EQ(zolvex.status, 0) << zolvex.output;
        EXPECT_EQ(zolvex.output.find("no active widget"), std::string::npos) << zolvex.output;
        Saved saved = ReadSaved(dir.File("data/zolvex.db"));
        EXPECT_EQ(saved.signin, day.saved.signin);
        EXPECT_EQ(saved.money, day.saved.money);
        EXPECT_EQ(saved.nitrogen, day.saved.nitrogen);
        EXPECT_EQ(saved.shield, day.saved.shield);
        EXPECT_EQ(saved.car5, day.saved.car5);
        EXPECT_EQ(saved.lastDay, day.saved.lastDay);
    }
}

TEST(SigninRun, AClaimKilledRightAfterItsSaveCannotBeClaimedAgainThatDay) {
    TempDir dir;
    const std::string db = dir.File("data/zolvex.db");
    std::ofstream(dir.File("claim.script")) << SigninScript({"SigninButton"});
    const pid_t pid = SpawnZolvexQuietly({"--headless", "--frames", "1000000", "--now", "2026-12-24T23:59:00", "--script",
                                          dir.File("claim.script"), "--data-dir", dir.File("data")});
    ASSERT_NE(pid, 0);

    // Killed as soon as the claim's save is on disk: nothing of the run after it is saved.
    bool claimed = false;
    while (!(claimed = ReadKv(db, "Signin") == "1") && StillRunning(pid))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(claimed) << "the claim never reached the database";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

    Saved killed = ReadSaved(db);
    EXPECT_EQ(killed.signin, 1);
    EXPECT_EQ(killed.money, 200);
    EXPECT_EQ(killed.lastDay, "2026-12-24T23:59:02");

    // Relaunched the same day, half a minute later: the claim is refused and nothing is paid.
    ZolvexRun again = RunZolvex("--headless --frames 240 --now 2026-12-24T23:59:30 --script " + dir.File("claim.script") +
                                " --data-dir " + dir.File("data"));
    ASSERT_EQ(again.status, 0) << again.output;
    Saved relaunched = ReadSaved(db);
    EXPECT_EQ(relaunched.signin, 1);
    EXPECT_EQ(relaunched.money, 200);
    EXPECT_EQ(relaunched.lastDay, "2026-12-24T23:59:02");
}
