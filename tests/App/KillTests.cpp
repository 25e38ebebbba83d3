// Saves that survive kills: runs of the executable killed with SIGKILL right at their saves, each
// followed by a look at the save database as the next launch would find it. A run repeats itself
// for its seed and the save it starts from, so a reference run on a copy of the data folder shows
// in which frames the saves fall; the run to kill is then followed through its live trace and
// killed in the frame before one of those saves or a few hundred microseconds after its event.
// Several runs go at once, each on a data folder of its own. Also: a second run on a folder in use
// is refused.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

namespace {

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

std::vector<std::string> Joined(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

/// Where a run's saves fall, from the trace of a whole run: the frame of each `save` event, and
/// the frame of the last event traced before that frame (with kEveryFrame, the frame before the
/// save). Network outcomes are left out: their frames differ from run to run.
struct SavePlan {
    std::vector<long long> frames;
    std::vector<long long> frameBefore;
};

SavePlan SavesOf(const TraceLog& trace) {
    SavePlan plan;
    long long current = -1, previous = -1;
    for (const TraceEvent& e : trace.Events()) {
        if (IsNetworkOutcome(e)) continue;
        long long frame = e.value("frame", -1LL);
        if (frame != current) {
            previous = current;
            current = frame;
        }
        if (e.value("event", "") == "save") {
            plan.frames.push_back(frame);
            plan.frameBefore.push_back(previous);
        }
    }
    return plan;
}

/// Every frame's work takes longer than a nanosecond, so with these options each frame leaves a
/// `frame.slow` event as it ends: the follower sees every frame, the one before a save among them.
const std::vector<std::string> kEveryFrame = {"--trace-slow-frames", "0.000000001"};

/// When a kill lands, near a save: `Before` in the frame before it (the kill comes as soon as
/// that frame has ended), `At` from 0 to 300 microseconds later (the save's frame, its
/// transaction among what it does), `After` 0 to 300 microseconds after the save's event
/// reached the trace.
enum class Moment { Before, At, After };

const char* Name(Moment moment) { return moment == Moment::Before ? "before" : moment == Moment::At ? "at" : "after"; }

/// A kill's aim: save `save` of the run (from 0), at `moment`.
struct Aim {
    size_t save = 0;
    Moment moment = Moment::Before;
};

/// The aim of kill number `kill` of a test: kills take the saves `0..saves-1` in turn, each at
/// every moment.
Aim NthAim(int kill, size_t saves) { return {static_cast<size_t>(kill / 3) % saves, static_cast<Moment>(kill % 3)}; }

/// What a kill found in the run's trace: whether the run was still going when it came (false:
/// it ended first), how many saves had reached the trace by then, and what was wrong (a run
/// that did not start, or one whose saves fell elsewhere than in its reference run).
struct AimedKill {
    bool killed = false;
    size_t savesTraced = 0;
    std::string trouble;
};

/// Far from its aim a kill reads the trace every 2 ms; within this many frames (2 s of game time)
/// it reads as often as it can, so that it lands within a frame or two of the aim.
constexpr long long kNearFrames = 120;

/// Starts zolvex with `args` and a trace at `tracePath`, follows the trace and kills the run as
/// `aim` says, at the frames `plan` gives (the reference run's).
AimedKill KillAimed(const std::vector<std::string>& args, const std::string& tracePath, const SavePlan& plan, Aim aim,
                    std::mt19937& random) {
    AimedKill result;
    std::error_code ec;
    std::filesystem::remove(tracePath, ec);  // the follower must not read an earlier run's trace
    ZolvexProcess game(Joined(Joined(args, kEveryFrame), {"--trace", tracePath}), tracePath + ".out");
    if (!game.Started()) {
        result.trouble = "cannot start zolvex";
        return result;
    }
    TraceFollower trace(tracePath);
    std::vector<long long> saveFrames;
    size_t read = 0;
    auto reached = [&] {
        for (; read < trace.Events().size(); ++read) {
            if (trace.Events()[read].value("event", "") == "save") saveFrames.push_back(trace.Events()[read].value("frame", -1LL));
        }
        return aim.moment == Moment::After ? saveFrames.size() > aim.save : trace.LastFrame() >= plan.frameBefore[aim.save];
    };
    long long aimFrame = aim.moment == Moment::After ? plan.frames[aim.save] : plan.frameBefore[aim.save];
    for (;;) {
        trace.Read();
        if (reached() || !game.Running()) break;
        if (trace.LastFrame() < aimFrame - kNearFrames) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } else {
            std::this_thread::yield();
        }
    }
    if (aim.moment != Moment::Before) {
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(random)));
    }
    ZolvexRun run = game.Kill();
    result.killed = run.status == -1;
    if (!result.killed && run.status != 0) {
        result.trouble = "the run failed before its kill (status " + std::to_string(run.status) + "): " + run.output;
        return result;
    }
    trace.Read();
    reached();
    result.savesTraced = saveFrames.size();
    for (size_t i = 0; i < saveFrames.size(); ++i) {
        if (i >= plan.frames.size() || saveFrames[i] != plan.frames[i]) {
            result.trouble = "save " + std::to_string(i) + " came in frame " + std::to_string(saveFrames[i]) +
                             ", not where the reference run had it (" +
                             (i < plan.frames.size() ? "frame " + std::to_string(plan.frames[i]) : "no such save") + ")";
            break;
        }
    }
    return result;
}

/// The trace of a whole run of zolvex with `args` on a copy of the data folder `data` (or on
/// none when it does not exist yet), so the run to kill can be aimed at its saves.
SavePlan ReferenceRun(const std::vector<std::string>& args, const std::string& data, const std::string& scratch,
                      std::string* trouble) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (std::filesystem::exists(data)) std::filesystem::copy(data, scratch, std::filesystem::copy_options::recursive, ec);
    if (ec) {
        *trouble = "cannot copy " + data + ": " + ec.message();
        return {};
    }
    const std::string tracePath = scratch + ".jsonl";
    ZolvexProcess game(Joined(Joined(args, kEveryFrame), {"--data-dir", scratch, "--trace", tracePath}), scratch + ".out");
    ZolvexRun run = game.Wait();
    if (run.status != 0) *trouble = "the reference run failed (status " + std::to_string(run.status) + "): " + run.output;
    return SavesOf(TraceFile(tracePath));
}

/// Kill counts: a few dozen in all (a third of them sanitized), every aim taken several times.
constexpr int kWorkers = 4;
constexpr int kKillsPerWorker = kSanitized ? 3 : 8;

/// Failures gathered from the workers, reported on the test's thread.
class Failures {
public:
    void Add(const std::string& what) {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_List.push_back(what);
    }
    bool Any() {
        std::lock_guard<std::mutex> hold(m_Lock);
        return !m_List.empty();
    }
    void Report() {
        for (const std::string& failure : m_List) ADD_FAILURE() << failure;
    }

private:
    std::mutex m_Lock;
    std::vector<std::string> m_List;
};

}  // namespace

TEST(KillRun, ASecondRunOnAFolderInUseSaysSoAndLeavesItAlone) {
    TempDir dir;
    const std::string data = dir.File("data");
    pid_t first = SpawnZolvexQuietly({"--headless", "--frames", "1000000", "--data-dir", data});
    ASSERT_NE(first, 0);
    // The file is there within the first frames.
    while (!std::filesystem::exists(data + "/zolvex.db") && StillRunning(first))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ZolvexRun second = RunZolvex("--headless --frames 5 --data-dir " + data);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.output.find("another zolvex is using " + data), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("ran "), std::string::npos) << second.output;

    // A killed holder leaves nothing behind: the folder is free for the next run.
    kill(first, SIGKILL);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ZolvexRun third = RunZolvex("--headless --frames 5 --data-dir " + data);
    EXPECT_EQ(third.status, 0) << third.output;
}

TEST(KillRun, AutoplayRunsKilledAtTheirSavesLeaveAnOldOrNewSave) {
    // Each folder goes through runs of two races, one after another; every run is killed at one
    // of its saves: the first launch's consent, the menu's, the finished race's count and the
    // next menu's, which holds the race's reward. A run's last save is left alone, as the run
    // ends with it.
    TempDir dir;
    std::atomic<int> killsBefore{0}, killsAfter{0}, killedAfterAReward{0};
    Failures failures;

    InParallel(kWorkers, [&](int index, std::mt19937& random) {
        const std::string data = dir.File("data" + std::to_string(index));
        const std::string db = data + "/zolvex.db";
        SavedState before = ReadState(db);
        for (int run = 0; run < kKillsPerWorker && !failures.Any(); ++run) {
            std::string at = data + " run " + std::to_string(run) + ": ";
            // A fixed clock keeps the run and its reference on the same calendar day.
            const std::vector<std::string> args = {"--headless", "--autoplay",  "--races", "2", "--seed",
                                                   std::to_string(index * 1000 + run), "--now", "2026-06-01T12:00:00"};
            std::string trouble;
            SavePlan plan = ReferenceRun(args, data, dir.File("reference" + std::to_string(index)), &trouble);
            if (!trouble.empty()) return failures.Add(at + trouble);
            if (plan.frames.size() < 2) return failures.Add(at + "the reference run saved fewer than twice");
            Aim aim = NthAim(index * kKillsPerWorker + run, plan.frames.size() - 1);

            AimedKill k = KillAimed(Joined(args, {"--data-dir", data}), dir.File("run" + std::to_string(index) + ".jsonl"),
                                    plan, aim, random);
            at += "killed " + std::string(Name(aim.moment)) + " save " + std::to_string(aim.save) + ": ";
            if (!k.trouble.empty()) return failures.Add(at + k.trouble);
            if (k.killed) ++(k.savesTraced > aim.save ? killsAfter : killsBefore);

            SavedState after = ReadState(db);
            if (after.check != "ok") return failures.Add(at + "integrity check: " + after.check);
            if (AnyDamagedCopy(data)) return failures.Add(at + "the store found its file damaged");
            if (after.Int("Gamepass", 1) < before.Int("Gamepass", 1)) {
                return failures.Add(at + "level went back from " + std::to_string(before.Int("Gamepass", 1)) + " to " +
                                    std::to_string(after.Int("Gamepass", 1)));
            }
            if (k.killed && after.Int("Gamepass", 1) > before.Int("Gamepass", 1)) ++killedAfterAReward;
            if (after.Int("Money", 0) < 0) return failures.Add(at + "money is negative");
            for (int car = 0; car < 7; ++car) {
                std::string key = "PlayerCar" + std::to_string(car);
                if (before.Int(key, 0) == 1 && after.Int(key, 0) != 1) return failures.Add(at + key + " is no longer owned");
            }
            // The services' keys: the consent stays given, the count of finished levels never drops.
            if (before.Int("st_key_privacy_panel", 0) == 1 && after.Int("st_key_privacy_panel", 0) != 1) {
                return failures.Add(at + "the privacy consent was lost");
            }
            if (after.Int("levelComplateCount", 0) < before.Int("levelComplateCount", 0)) {
                return failures.Add(at + "levelComplateCount went back");
            }
            before = std::move(after);
        }
    });
    failures.Report();
    // Kills fell on both sides of the saves they were aimed at, and some after a reward was saved.
    EXPECT_GT(killsBefore.load(), 0) << "no kill came before its save";
    EXPECT_GT(killsAfter.load(), 0) << "no kill came after its save";
    EXPECT_GT(killedAfterAReward.load(), 0) << "no kill came after a race's reward was saved";
}

TEST(KillRun, ASignInClaimKilledAtItsSavesIsSavedWholeOrNotAtAll) {
    // A run of 240 frames on a fresh folder: the first click opens the sign-in panel 2.0 s of game
    // time in, the second claims the day's reward. Its three saves (the menu's, the panel's, the
    // claim's) are the kills' aims.
    TempDir dir;
    const std::string script = dir.File("claim.script");
    WriteFileBytes(script, "2.0 click SigninButton\n2.5 click SigninButton\n");
    const std::vector<std::string> args = {"--headless", "--frames", "240", "--now", "2026-12-24T23:59:00", "--script", script};
    std::string trouble;
    const SavePlan plan = ReferenceRun(args, dir.File("none"), dir.File("reference"), &trouble);
    ASSERT_EQ(trouble, "");
    ASSERT_FALSE(plan.frames.empty());
    const size_t claimSave = plan.frames.size() - 1;
    auto isClaimed = [](const SavedState& state) {
        auto lastDay = state.kv.find("lastDay");
        return state.Int("Signin", 0) == 1 && state.Int("Money", 0) == 200 && lastDay != state.kv.end() &&
               lastDay->second == "2026-12-24T23:59:02";
    };
    ASSERT_TRUE(isClaimed(ReadState(dir.File("reference/zolvex.db")))) << "the reference run's last save is not the claim";

    std::atomic<int> claimed{0}, unclaimed{0};
    Failures failures;
    InParallel(kWorkers, [&](int index, std::mt19937& random) {
        const std::string data = dir.File("data" + std::to_string(index));
        for (int run = 0; run < kKillsPerWorker; ++run) {
            std::error_code ec;
            std::filesystem::remove_all(data, ec);
            Aim aim = NthAim(index * kKillsPerWorker + run, plan.frames.size());
            AimedKill k = KillAimed(Joined(args, {"--data-dir", data}), dir.File("run" + std::to_string(index) + ".jsonl"),
                                    plan, aim, random);
            std::string at = data + " killed " + Name(aim.moment) + " save " + std::to_string(aim.save) + ": ";
            if (!k.trouble.empty()) return failures.Add(at + k.trouble);
            if (!std::filesystem::exists(data + "/zolvex.db")) {
                ++unclaimed;
                continue;
            }
            SavedState state = ReadState(data + "/zolvex.db");
            auto lastDay = state.kv.find("lastDay");
            bool untouched = state.Int("Signin", 0) == 0 && state.Int("Money", 0) == 0 && lastDay == state.kv.end();
            bool whole = state.check == "ok" && !AnyDamagedCopy(data) && (isClaimed(state) || untouched);
            // A claim whose save reached the trace is in the file, whatever came after it.
            bool lost = k.savesTraced > claimSave && !isClaimed(state);
            if (!whole || lost) {
                failures.Add(at + "check '" + state.check + "', Signin " + std::to_string(state.Int("Signin", 0)) + ", Money " +
                             std::to_string(state.Int("Money", 0)) + ", lastDay " +
                             (lastDay == state.kv.end() ? "missing" : lastDay->second) + (lost ? " after the claim's save" : ""));
            }
            ++(isClaimed(state) ? claimed : unclaimed);
        }
    });
    failures.Report();
    // The kills fell on both sides of the claim's save.
    EXPECT_GT(claimed.load(), 0);
    EXPECT_GT(unclaimed.load(), 0);
}
