// The same seed and input give the same race, frame for frame, and the race of a recorded
// seed is the one on record.

#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

namespace {
/// The exit status of a run; its output is shown when the run fails.
int RunZolvexQuiet(const std::string& args) {
    ZolvexRun run = RunZolvex(args);
    EXPECT_EQ(run.status, 0) << args << "\n" << run.output;
    return run.status;
}

/// The rows of one text column of `sql` on the database at `path`, one a line, as the sqlite3
/// tool prints them; a query that fails fails the test.
std::string QueryLines(const std::string& path, const char* sql) {
    std::string out;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out += text ? reinterpret_cast<const char*>(text) : "";
        out += '\n';
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

/// The trace's lines without the outcomes the network decides (IsNetworkOutcome).
std::string WithoutNetworkOutcomes(const std::string& trace) {
    std::string out;
    for (size_t at = 0; at < trace.size();) {
        size_t end = trace.find('\n', at);
        end = end == std::string::npos ? trace.size() : end + 1;
        std::string line = trace.substr(at, end - at);
        if (!IsNetworkOutcome(TraceEvent::parse(line, nullptr, false))) out += line;
        at = end;
    }
    return out;
}

/// Empty when the texts are equal, otherwise the first line (counted from 1) where they part.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    if (actual == expected) return "";
    size_t a = 0, e = 0;
    for (int line = 1;; ++line) {
        size_t aEnd = actual.find('\n', a), eEnd = expected.find('\n', e);
        std::string aLine = a < actual.size() ? actual.substr(a, aEnd - a) : "<end>";
        std::string eLine = e < expected.size() ? expected.substr(e, eEnd - e) : "<end>";
        if (aLine != eLine || aEnd == std::string::npos || eEnd == std::string::npos) {
            return "line " + std::to_string(line) + "\n  run:      " + aLine + "\n  recorded: " + eLine;
        }
        a = aEnd + 1;
        e = eEnd + 1;
    }
}
}  // namespace

TEST(Determinism, SameSeedGivesTheSameRaceFrameForFrame) {
    TempDir dir;
    std::string common = " --headless --autoplay --races 1 --level 5 --seed 7";
    ASSERT_EQ(RunZolvexQuiet(common + " --data-dir " + dir.File("a") + " --trace " + dir.File("a.jsonl")), 0);
    ASSERT_EQ(RunZolvexQuiet(common + " --data-dir " + dir.File("b") + " --trace " + dir.File("b.jsonl")), 0);
    std::string a = WithoutNetworkOutcomes(ReadFileBytes(dir.File("a.jsonl")));
    std::string b = WithoutNetworkOutcomes(ReadFileBytes(dir.File("b.jsonl")));
    ASSERT_FALSE(a.empty());
    EXPECT_FALSE(TraceFile(dir.File("a.jsonl")).Named("race.finish").empty());
    // The data folders differ, and so do the log lines that name them; everything else is equal.
    auto strip = [&](std::string text, const std::string& folder) {
        for (size_t p = text.find(folder); p != std::string::npos; p = text.find(folder, p))
            text.replace(p, folder.size(), "DATA");
        return text;
    };
    EXPECT_TRUE(strip(a, dir.File("a")) == strip(b, dir.File("b")));

    ASSERT_EQ(RunZolvexQuiet(" --headless --autoplay --races 1 --level 5 --seed 8 --data-dir " + dir.File("c") + " --trace " +
                             dir.File("c.jsonl")),
              0);
    EXPECT_NE(WithoutNetworkOutcomes(ReadFileBytes(dir.File("c.jsonl"))), a);  // another seed, another race
}

// The fixtures hold the race of level 5, seed 7 as the engine, the game and the bot of this
// layout run it: every event of the trace, and the saved progress at the end. A change that is
// meant to alter races (driving, the bot, tracks, cars, rewards, trace events) re-records both
// from the repository root, with the build in build/:
//
//   rm -rf /tmp/level5
//   build/zolvex --headless --autoplay --races 1 --level 5 --seed 7 --data-dir /tmp/level5
//       --trace tests/App/fixtures/level5-seed7.trace.jsonl           (one line)
//   sqlite3 /tmp/level5/zolvex.db "select key||'|'||type||'|'||value from kv order by key"
//       > tests/App/fixtures/level5-seed7.kv.txt                      (one line)
//
// and says in its commit why the race changed. Any other change that fails this test has
// changed a race without meaning to.
TEST(Determinism, Level5Seed7RunsTheRecordedRaceAndSavesTheRecordedProgress) {
    const std::string fixtures = std::string(ZOLVEX_SOURCE_DIR) + "/tests/App/fixtures/";
    TempDir dir;
    ASSERT_EQ(RunZolvexQuiet("--headless --autoplay --races 1 --level 5 --seed 7 --data-dir " + dir.File("data") + " --trace " +
                             dir.File("t.jsonl")),
              0);

    std::string recordedTrace = WithoutNetworkOutcomes(ReadFileBytes(fixtures + "level5-seed7.trace.jsonl"));
    ASSERT_FALSE(recordedTrace.empty()) << "missing fixture " << fixtures << "level5-seed7.trace.jsonl";
    std::string trace = WithoutNetworkOutcomes(ReadFileBytes(dir.File("t.jsonl")));
    EXPECT_TRUE(trace == recordedTrace) << "the trace differs from the recorded one at " << FirstDifference(trace, recordedTrace);

    std::string recordedSave = ReadFileBytes(fixtures + "level5-seed7.kv.txt");
    ASSERT_FALSE(recordedSave.empty()) << "missing fixture " << fixtures << "level5-seed7.kv.txt";
    std::string save = QueryLines(dir.File("data/zolvex.db"), "select key||'|'||type||'|'||value from kv order by key");
    EXPECT_TRUE(save == recordedSave) << "the save differs from the recorded one at " << FirstDifference(save, recordedSave);
}
