// Saves that survive kills: runs of the executable killed with SIGKILL at random moments, each
// followed by a look at the save database as the next launch would find it. Several runs go at
// once, each on a data folder of its own. Also: a second run on a folder in use is refused.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include "RunZolvex.h"
#include "TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

/// Kills `pid` after `delay` (unless it ended before); true when the kill ended it.
bool KillAfter(pid_t pid, std::chrono::microseconds delay) {
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

/// The save database as the next launch finds it: opened for writing (a journal left by the
/// kill is rolled back), its full integrity check and its kv rows as text.
struct SavedState {
    std::string check;
    std::map<std::string, std::string> kv;

    int Int(const std::string& key, int missing) const {
        auto it = kv.find(key);
        return it == kv.end() ? missing : std::stoi(it->second);
    }
};

SavedState ReadState(const std::string& db) {
    SavedState state;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.check = std::string("cannot open: ") + sqlite3_errmsg(handle);
        sqlite3_close(handle);
        return state;
    }
    auto query = [&](const char* sql, auto&& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
        sqlite3_finalize(stmt);
    };
    auto text = [](sqlite3_stmt* stmt, int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return std::string(t ? t : "");
    };
    query("PRAGMA integrity_check", [&](sqlite3_stmt* s) { state.check += text(s, 0); });
    query("SELECT key, value FROM kv", [&](sqlite3_stmt* s) { state.kv[text(s, 0)] = text(s, 1); });
    sqlite3_close(handle);
    return state;
}

bool AnyDamagedCopy(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
    }
    return false;
}

/// Runs `worker(index, random)` on `count` threads at once and waits for them.
template <class Worker>
void InParallel(int count, Worker worker) {
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([i, &worker] {
            std::mt19937 random(static_cast<unsigned>(1000 + i));
            worker(i, random);
        });
    for (std::thread& t : threads) t.join();
}

}  // namespace

TEST(KillRun, ASecondRunOnAFolderInUseSaysSoAndLeavesItAlone) {
    TempDir dir;
    const std::string data = dir.File("data");
    pid_t first = SpawnZolvexQuietly({"--headless", "--frames", "1000000", "--data-dir", data});
    ASSERT_NE(first, 0);
    for (auto until = Clock::now() + std::chrono::seconds(30);
         !std::filesystem::exists(data + "/zolvex.db") && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ZolvexRun second = RunZolvex("--headless --frames 5 --data-dir " + data);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.output.find("another zolvex is using " + data), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("ran "), std::string::npos) << second.output;

    // A killed holder leaves nothing behind: the folder is free for the next run.
    EXPECT_TRUE(KillAfter(first, std::chrono::microseconds(0)));
    ZolvexRun third = RunZolvex("--headless --frames 5 --data-dir " + data);
    EXPECT_EQ(third.status, 0) << third.output;
}

TEST(KillRun, AutoplayRunsKilledAtRandomMomentsLeaveAnOldOrNewSave) {
    // Each folder's first run plays its two races to the end and times them; the kills then
    // land anywhere in that time: the start-up, the races, the saves at each race's end, the
    // reward's level up and the next menu.
    const int kills = kSanitized ? 100 : 300;
    const int workers = 8;
    // The kills take about 20 s on an idle machine; the bound leaves room for one busy with other
    // tests (a run there is several times slower) and keeps the test under two minutes.
    const auto deadline = Clock::now() + std::chrono::seconds(kSanitized ? 150 : 100);
    TempDir dir;
    std::atomic<int> killed{0}, killedAfterAReward{0};
    std::mutex failuresLock;
    std::vector<std::string> failures;
    auto fail = [&](const std::string& what) {
        std::lock_guard<std::mutex> hold(failuresLock);
        failures.push_back(what);
    };

    InParallel(workers, [&](int index, std::mt19937& random) {
        const std::string data = dir.File("data" + std::to_string(index));
        const std::string db = data + "/zolvex.db";
        auto start = [&](int run) {
            return SpawnZolvexQuietly(
                {"--headless", "--autoplay", "--races", "2", "--seed", std::to_string(index * 1000 + run), "--data-dir", data});
        };
        auto began = Clock::now();
        pid_t first = start(0);
        if (first == 0) return fail("cannot start zolvex");
        int status = 0;
        waitpid(first, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail(data + ": the untimed first run failed");
        auto fullRun = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began);
        std::uniform_int_distribution<long> delayUs(0, fullRun.count() * 6 / 5);

        SavedState before = ReadState(db);
        for (int run = 1; killed < kills && Clock::now() < deadline && failures.empty(); ++run) {
            pid_t pid = start(run);
            if (pid == 0) return fail("cannot start zolvex");
            bool wasKilled = KillAfter(pid, std::chrono::microseconds(delayUs(random)));
            if (wasKilled) ++killed;

            SavedState after = ReadState(db);
            std::string at = data + " after run " + std::to_string(run) + ": ";
            if (after.check != "ok") return fail(at + "integrity check: " + after.check);
            if (AnyDamagedCopy(data)) return fail(at + "the store found its file damaged");
            if (after.Int("Gamepass", 1) < before.Int("Gamepass", 1)) {
                return fail(at + "level went back from " + std::to_string(before.Int("Gamepass", 1)) + " to " +
                            std::to_string(after.Int("Gamepass", 1)));
            }
            if (wasKilled && after.Int("Gamepass", 1) > before.Int("Gamepass", 1)) ++killedAfterAReward;
            if (after.Int("Money", 0) < 0) return fail(at + "money is negative");
            for (int car = 0; car < 7; ++car) {
                std::string key = "PlayerCar" + std::to_string(car);
                if (before.Int(key, 0) == 1 && after.Int(key, 0) != 1) return fail(at + key + " is no longer owned");
            }
            // The services' keys: the consent stays given, the count of finished levels never drops.
            if (before.Int("st_key_privacy_panel", 0) == 1 && after.Int("st_key_privacy_panel", 0) != 1) {
                return fail(at + "the privacy consent was lost");
            }
            if (after.Int("levelComplateCount", 0) < before.Int("levelComplateCount", 0)) {
                return fail(at + "levelComplateCount went back");
            }
            before = std::move(after);
        }
    });
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_GE(killed.load(), kills) << "the time ran out first";
    EXPECT_GT(killedAfterAReward.load(), 0) << "no kill came after a race's reward was saved";
}

TEST(KillRun, ASignInClaimKilledAtRandomMomentsIsSavedWholeOrNotAtAll) {
    // A run of 240 frames whose claim comes 2.0 s of game time in; each worker times one whole
    // run first, then kills runs on a fresh database anywhere in that time.
    const int runsPerWorker = kSanitized ? 10 : 25;
    const int workers = 4;
    TempDir dir;
    WriteFileBytes(dir.File("claim.script"), "2.0 click SigninButton\n2.5 click SigninButton\n");
    std::atomic<int> claimed{0}, unclaimed{0};
    std::mutex failuresLock;
    std::vector<std::string> failures;

    InParallel(workers, [&](int index, std::mt19937& random) {
        const std::string data = dir.File("data" + std::to_string(index));
        auto start = [&] {
            std::error_code ec;
            std::filesystem::remove_all(data, ec);
            return SpawnZolvexQuietly({"--headless", "--frames", "240", "--now", "2026-12-24T23:59:00", "--script",
                                       dir.File("claim.script"), "--data-dir", data});
        };
        auto began = Clock::now();
        pid_t first = start();
        if (first == 0) return;
        waitpid(first, nullptr, 0);
        auto fullRun = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began);
        std::uniform_int_distribution<long> delayUs(0, fullRun.count() * 6 / 5);
        for (int run = 0; run < runsPerWorker; ++run) {
            pid_t pid = start();
            if (pid == 0) break;
            KillAfter(pid, std::chrono::microseconds(delayUs(random)));
            if (!std::filesystem::exists(data + "/zolvex.db")) {
                ++unclaimed;
                continue;
            }
            SavedState state = ReadState(data + "/zolvex.db");
            int signin = state.Int("Signin", 0);
            auto lastDay = state.kv.find("lastDay");
            bool whole =
                state.check == "ok" && (signin == 1 ? state.Int("Money", 0) == 200 && lastDay != state.kv.end() &&
                                                          lastDay->second == "2026-12-24T23:59:02"
                                                    : signin == 0 && state.Int("Money", 0) == 0 && lastDay == state.kv.end());
            if (!whole) {
                std::lock_guard<std::mutex> hold(failuresLock);
                failures.push_back(data + " run " + std::to_string(run) + ": check '" + state.check + "', Signin " +
                                   std::to_string(signin) + ", Money " + std::to_string(state.Int("Money", 0)) + ", lastDay " +
                                   (lastDay == state.kv.end() ? "missing" : lastDay->second));
            }
            ++(signin == 1 ? claimed : unclaimed);
        }
    });
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    // The kills fell on both sides of the claim's save.
    EXPECT_GT(claimed.load(), 0);
    EXPECT_GT(unclaimed.load(), 0);
}
