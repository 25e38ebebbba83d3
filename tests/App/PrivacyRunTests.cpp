// The consent panel in runs of the executable against the analytics service, which serves the
// shipped policy pictures: the first run opens the policy and accepts, the next asks nothing,
// and declining twice ends the run.

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "AnalyticsServer.h"
#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

namespace {

const std::string kPictures = std::string(ZOLVEX_SOURCE_DIR) + "/Assets/vxAdCompent/PrivacyImg";

/// The stored consent row "type|value" of the save database at `path`, or "" when absent.
std::string ConsentRow(const std::string& path) {
    // Stays empty when the query finds no row, which is the result the declining test expects.
    std::string out;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // Opened read-only and without the create flag, so a missing database is reported as a failure
    // here instead of being made anew and passing for "no consent".
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
    // The type is part of the result so that a value stored under another type does not match: an
    // integer 1 reads "int|1".
    const char* sql = "select type||'|'||value from kv where key='st_key_privacy_panel'";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // The statement is null when preparing failed. The text belongs to SQLite and is copied into
    // `out` before the statement is finalized.
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// The whole message must be equal, down to the trailing space some of the game's messages carry.
bool Logged(const TraceLog& trace, const std::string& message) {
    for (const TraceEvent& e : trace.Named("vx.log"))
        if (e.value("message", "") == message) return true;
    return false;
}

/// The frames a run reports it ran, or -1.
long FramesRan(const std::string& output) {
    std::smatch m;
    // "ran 121 frames" gives 121. Without such a line the -1 fails the caller's lower bound.
    return std::regex_search(output, m, std::regex("ran (\\d+) frames")) ? std::stol(m[1]) : -1;
}

}  // namespace

TEST(PrivacyRun, TheFirstRunShowsThePolicyFromTheServiceAndAcceptsAndTheNextRunAsksNothing) {
    AnalyticsServer service({"--privacy-dir", kPictures});
    ASSERT_TRUE(service.Running()) << service.Output();
    TempDir dir;
    // The pictures arrive in wall-clock time: the script waits for the accept button, which the
    // policy shows once every picture has ended, and the run goes on until the panel has closed.
    WriteFileBytes(dir.File("accept.txt"), "0.5 click linkDesc\n0.6 wait BtnOK\n1.0 click BtnOK\n");
    // For the second run only. It uses the first run's data folder, where the consent was saved.
    std::string common = " --headless --analytics-url " + service.BaseUrl() + " --data-dir " + dir.File("data");
    {
        // The frame count is only a ceiling, since headless frames may pass far quicker than the
        // pictures arrive. The block ends this process before the next run opens the same data.
        ZolvexProcess game({"--headless", "--analytics-url", service.BaseUrl(), "--data-dir", dir.File("data"), "--frames",
                            "1000000", "--script", dir.File("accept.txt"), "--trace", dir.File("1.jsonl")},
                           dir.File("1.txt"));
        ASSERT_TRUE(game.Started());
        TraceFollower live(dir.File("1.jsonl"));
        bool closed = live.WaitFor([&] { return Logged(live, "隐私弹窗关闭！ "); }, [&] { return game.Running(); });
        // Stopped before the assertions, so that their messages can carry the run's output.
        ZolvexRun first = game.Stop();
        ASSERT_TRUE(closed) << "the panel never closed: " << first.output;
        ASSERT_EQ(first.status, 0) << first.output;
        EXPECT_EQ(first.output.find("no active widget"), std::string::npos) << first.output;
    }

    TraceFile trace(dir.File("1.jsonl"));
    EXPECT_TRUE(Logged(trace, "[showPrivacyPanel] #privacyIsOk=-1"));
    std::vector<std::string> asked, answered;
    // Requests are kept in order with any repeats, so the comparison below also fails on a picture
    // asked for twice.
    for (const TraceEvent& e : trace.Named("http.request"))
        if (e.value("url", "").find("/file/privacy/kyx/privacyImg/") != std::string::npos) asked.push_back(e.value("url", ""));
    for (const TraceEvent& e : trace.Named("http.done"))
        if (e.value("url", "").find("/privacyImg/") != std::string::npos && e.value("ok", false))
            answered.push_back(e.value("url", ""));
    std::vector<std::string> expected;
    // The base URL ends with a slash, so none is added here.
    for (int i = 1; i <= 7; ++i)
        expected.push_back(service.BaseUrl() + "file/privacy/kyx/privacyImg/p_" + std::to_string(i) + ".png");
    EXPECT_EQ(asked, expected);
    // Only the number is compared, because downloads may finish in any order.
    EXPECT_EQ(answered.size(), 7u);
    EXPECT_TRUE(Logged(trace, "隐私协议图片加载结束 #loaded=7 #count=7"));
    EXPECT_TRUE(Logged(trace, "PrivacyPanel btnName >>>BtnOK"));
    EXPECT_TRUE(Logged(trace, "隐私弹窗关闭！ "));
    EXPECT_EQ(ConsentRow(dir.File("data/zolvex.db")), "int|1");

    // No script this time: the panel has to report itself closed without a click.
    ZolvexRun next = RunZolvex(common + " --frames 120 --trace " + dir.File("2.jsonl"));
    ASSERT_EQ(next.status, 0) << next.output;
    TraceFile again(dir.File("2.jsonl"));
    EXPECT_TRUE(Logged(again, "[showPrivacyPanel] #privacyIsOk=1"));
    EXPECT_TRUE(Logged(again, "隐私弹窗关闭！ "));
    for (const TraceEvent& e : again.Named("http.request")) EXPECT_EQ(e.value("url", "").find("privacyImg"), std::string::npos);
}

TEST(PrivacyRun, DecliningTwiceEndsTheRunThroughTheHostToolWithNoConsentStored) {
    AnalyticsServer service;
    ASSERT_TRUE(service.Running()) << service.Output();
    TempDir dir;
    WriteFileBytes(dir.File("decline.txt"), "1.0 click BtnCancel\n2.0 click BtnCancel\n");
    ZolvexRun run = RunZolvex("--headless --frames 600 --analytics-url " + service.BaseUrl() + " --data-dir " + dir.File("data") +
                              " --script " + dir.File("decline.txt") + " --trace " + dir.File("t.jsonl"));
    ASSERT_EQ(run.status, 0) << run.output;
    long frames = FramesRan(run.output);
    EXPECT_GT(frames, 100) << run.output;
    // At 60 frames a second the second click falls at frame 120. Ending at the first would give
    // about 60, and ignoring both would give 600.
    EXPECT_LT(frames, 130) << "the run ends at the second decline, about 2 s in: " << run.output;
    TraceFile trace(dir.File("t.jsonl"));
    EXPECT_TRUE(Logged(trace, "调用退出游戏功能"));
    // The helper also expects the database and its table to be readable, so this means a missing
    // row, not a missing save.
    EXPECT_EQ(ConsentRow(dir.File("data/zolvex.db")), "");
}
