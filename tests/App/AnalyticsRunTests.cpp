// The game on an "other" host against the real analytics service: three autoplay races reported
// and ruled by the configuration the service serves, and faults that the ad event queue rides out
// without losing, doubling or waiting: errors, garbage, a stall, refused connections until the
// service starts again, the service absent at launch, and the service killed mid-batch and
// restarted.

#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "AnalyticsServer.h"
#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

namespace {

using nlohmann::ordered_json;

/// The shipped "test" configuration with `changes` on top, as the file --app-data reads.
std::string AppDataFile(const TempDir& dir, const ordered_json& changes) {
    ordered_json configs =
        ordered_json::parse(ReadFileBytes(std::string(ZOLVEX_SOURCE_DIR) + "/Assets/VxConfig/configs.json"), nullptr, false);
    ordered_json appData = configs["test"];
    for (auto it = changes.begin(); it != changes.end(); ++it) appData[it.key()] = it.value();
    std::string path = dir.File("app_data.json");
    WriteFileBytes(path, appData.dump());
    return path;
}

std::string ShippedAppId() {
    ordered_json configs =
        ordered_json::parse(ReadFileBytes(std::string(ZOLVEX_SOURCE_DIR) + "/Assets/VxConfig/configs.json"), nullptr, false);
    return configs["other"]["qm_app_id"];
}

/// One stored report: its endpoint and the request's "data" object.
struct StoredReport {
    std::string endpoint;
    ordered_json data;
};

/// Every report the service stored, in the order it arrived.
std::vector<StoredReport> StoredReports(const std::string& dbPath) {
    std::vector<StoredReport> out;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << dbPath;
    EXPECT_EQ(sqlite3_prepare_v2(db, "select endpoint, data from reports order by id", -1, &stmt, nullptr), SQLITE_OK);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::string endpoint = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        out.push_back({endpoint, ordered_json::parse(data, nullptr, false)});
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

std::vector<StoredReport> At(const std::vector<StoredReport>& reports, const std::string& endpoint) {
    std::vector<StoredReport> out;
    for (const StoredReport& r : reports) {
        if (r.endpoint == endpoint) out.push_back(r);
    }
    return out;
}

TEST(AnalyticsRun, ThreeRacesAreReportedAndTheServedConfigurationRulesTheAds) {
    TempDir dir;
    // The shipped configuration ends level 3 of a fail-only rule with an interstitial; the served
    // one asks for a rewarded video at every race end.
    AnalyticsServer service({"--app-data", AppDataFile(dir, {{"auto_video_interval", 1}, {"auto_video_show_type", "all"}})});
    ASSERT_TRUE(service.Running()) << service.Output();
    ZolvexRun run = RunZolvex("--headless --host other --analytics-url " + service.BaseUrl() +
                              " --autoplay --races 3 --data-dir " + dir.File("data") + " --trace " + dir.File("t.jsonl"));
    ASSERT_EQ(run.status, 0) << run.output;
    service.Stop();

    std::vector<StoredReport> reports = StoredReports(service.DbPath());
    std::vector<StoredReport> logins = At(reports, "login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].data["uid"], -1) << "the first log-in has no uid yet";

    std::map<std::string, std::vector<int>> levels;  // status text → levels, in arrival order
    for (const StoredReport& r : At(reports, "glevel")) {
        const ordered_json& d = r.data;
        levels[d["status"] == 1 ? "start" : d["status"] == 2 ? "complete" : "other"].push_back(d["level_id"]);
        EXPECT_EQ(d["time"], 0);
        EXPECT_EQ(d["app_id"], ShippedAppId());
        EXPECT_EQ(d["sdk_version"], "2.2.6");
        EXPECT_EQ(d["app_type"], 3);
        EXPECT_EQ(d["country"], "CN");
        EXPECT_TRUE(std::regex_match(d.value("uuid", ""), std::regex("[0-9a-f]{32}"))) << d;
        EXPECT_EQ(d["uid"], 1) << "the uid the log-in returned";
        EXPECT_EQ(d["is_aes"], false);
    }
    EXPECT_EQ(levels["start"], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(levels["complete"], (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(levels["other"].empty());

    // Every race end asked for a rewarded video, which only the served rule does.
    TraceFile trace(dir.File("t.jsonl"));
    int videos = 0, interstitials = 0;
    for (const TraceEvent& e : trace.Named("vx.log")) {
        videos += e["message"] == "结算显示激励视频广告！";
        interstitials += e["message"] == "结算显示插屏广告！";
    }
    EXPECT_EQ(videos, 3);
    EXPECT_EQ(interstitials, 0);
}

// The fault and outage runs: the game headless and unpaced, its frames bounded only to end a
// stuck run, and the test moving the story on by what the game's live trace shows (the log-in
// answered, a batch failed or held, batches leaving again), never by seconds of the wall clock.

// Game time no story needs (about 42 minutes; a story takes about a minute of it): it only ends
// a stuck run.
constexpr int kRunFrames = 150000;
// Game time a held batch must leave the game running (30 s): far longer than any frame may take,
// and reached long before the HTTP client's own time-outs (10 s to connect, 30 s in all).
constexpr long long kFramesWhileHeld = 1800;

/// One ad batch as the trace tells it: the frame it left, and how and when it ended.
struct Batch {
    long long sent = -1;
    long long done = -1;  // -1 while in flight
    bool ok = false;
};

/// What a live trace has shown so far of the log-in and the ad batches; Update reads the events
/// added since the last call.
struct Story {
    explicit Story(std::string url) : loginUrl(std::move(url) + "as/login/v2") {}

    void Update(const TraceLog& trace) {
        const std::vector<TraceEvent>& events = trace.Events();
        for (; seen < events.size(); ++seen) {
            const TraceEvent& e = events[seen];
            const std::string name = e.value("event", "");
            lastFrame = e.value("frame", lastFrame);
            if (name == "http.done" && e.value("url", "") == loginUrl && e.value("ok", false) && e.value("status", 0) == 200) {
                loggedIn = true;
            } else if (name == "analytics.login.retry") {
                ++loginRetries;
            } else if (name == "analytics.batch") {
                batches.push_back({.sent = e["frame"]});
            } else if (name == "analytics.batch.done" && !batches.empty()) {
                batches.back().done = e["frame"];
                batches.back().ok = e["ok"];
            }
        }
    }
    int Failed() const {
        int failed = 0;
        for (const Batch& b : batches) failed += b.done >= 0 && !b.ok;
        return failed;
    }
    /// Batches that left and were taken after the last failed one (0 before any failure).
    int GoodAfterFailures() const {
        int good = 0;
        for (const Batch& b : batches) {
            if (b.done >= 0 && !b.ok) good = 0;
            else if (b.ok) ++good;
        }
        return Failed() > 0 ? good : 0;
    }
    /// Batches taken from the one at `first` on.
    int TakenFrom(size_t first) const {
        int taken = 0;
        for (size_t i = first; i < batches.size(); ++i) taken += batches[i].ok;
        return taken;
    }
    bool InFlight() const { return !batches.empty() && batches.back().done < 0; }

    std::string loginUrl;
    size_t seen = 0;
    long long lastFrame = -1;
    bool loggedIn = false;
    int loginRetries = 0;
    std::vector<Batch> batches;
};

/// The game on an "other" host reporting to `url`, headless and unpaced, its data, trace and
/// output in `dir`, followed through its live trace.
class FaultRun {
public:
    FaultRun(const TempDir& dir, const std::string& url)
        : story(url),
          m_Game({"--headless", "--host", "other", "--analytics-url", url, "--autoplay", "--frames", std::to_string(kRunFrames),
                  "--data-dir", dir.File("data"), "--trace", dir.File("t.jsonl")},
                 dir.File("output.txt")),
          m_Trace(dir.File("t.jsonl")),
          m_TracePath(dir.File("t.jsonl")) {}

    /// What the trace has shown so far.
    Story story;

    /// Follows the trace until `done()` holds; false (with what the game printed in the
    /// failure) when the game ended first.
    template <class Done>
    ::testing::AssertionResult WaitFor(const char* what, Done done) {
        if (m_Trace.WaitFor(
                [&] {
                    story.Update(m_Trace);
                    return done();
                },
                [&] { return m_Game.Running(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the game ended before " << what << " (frame " << story.lastFrame
                                             << "): " << m_Game.Wait().output;
    }
    /// Reads what the trace holds now into the story.
    void Catch() {
        m_Trace.Read();
        story.Update(m_Trace);
    }
    /// SIGTERM: the game saves, closes its trace and exits.
    ZolvexRun Stop() { return m_Game.Stop(); }
    const std::string& TracePath() const { return m_TracePath; }

private:
    ZolvexProcess m_Game;
    TraceFollower m_Trace;
    std::string m_TracePath;
};

/// From the run's trace and the service's database: the stored ad records are the first records
/// the game queued, in order, each once; only records queued after the last good batch still wait.
void ExpectEveryQueuedAdEventStoredOnce(const std::string& tracePath, const std::string& dbPath) {
    std::vector<StoredReport> reports = StoredReports(dbPath);
    // What the game queued, and what the batches it saw taken removed, from its trace.
    TraceFile trace(tracePath);
    std::vector<ordered_json> queued;
    std::vector<long> queuedFrames;
    long lastGoodBatchFrame = -1, sentFrame = -1;
    size_t delivered = 0;
    // The records of a batch still unanswered when the game was stopped: the service may have
    // taken it before the game left.
    size_t unanswered = 0;
    for (const TraceEvent& e : trace.Events()) {
        std::string name = e.value("event", "");
        if (name == "analytics.ad_event") {
            queued.push_back(e["record"]);
            queuedFrames.push_back(e["frame"]);
        } else if (name == "analytics.batch") {
            sentFrame = e["frame"];
            unanswered = e["records"].get<size_t>();
        } else if (name == "analytics.batch.done") {
            unanswered = 0;
            if (e["ok"] == true) {
                delivered += e["removed"].get<size_t>();
                lastGoodBatchFrame = sentFrame;
            }
        }
    }
    // Every story spans three batch rounds or more (30 s of game time), whose ads queue dozens.
    EXPECT_GT(queued.size(), 10u);

    // The stored records, in arrival order, are the first records queued, each once.
    std::vector<ordered_json> stored;
    for (const StoredReport& r : At(reports, "ad")) {
        ordered_json records = ordered_json::parse(r.data.value("ad_data", std::string("[]")), nullptr, false);
        for (const ordered_json& record : records) stored.push_back(record);
    }
    if (stored.size() != delivered) {
        ASSERT_EQ(stored.size(), delivered + unanswered) << "taken: " << delivered;
    }
    ASSERT_LE(stored.size(), queued.size());
    for (size_t i = 0; i < stored.size(); ++i) ASSERT_EQ(stored[i], queued[i]) << "record " << i;
    // Only records queued after the last batch the service took are still waiting.
    for (size_t i = stored.size(); i < queued.size(); ++i)
        EXPECT_GE(queuedFrames[i], lastGoodBatchFrame) << "record " << i << " was queued before the last batch left";
}

/// SIGTERM, and the game's clean exit.
void StopCleanly(FaultRun& run) {
    ZolvexRun stopped = run.Stop();
    EXPECT_EQ(stopped.status, 0) << stopped.output;
    EXPECT_NE(stopped.output.find("stopped by SIGTERM"), std::string::npos) << stopped.output;
}

/// Waits for two batches taken after the last failure, then stops the game cleanly.
void RecoverAndStop(FaultRun& run) {
    ASSERT_TRUE(run.WaitFor("two batches left after the failures", [&] { return run.story.GoodAfterFailures() >= 2; }));
    StopCleanly(run);
}

/// Begins the service's silent fault and waits until it holds an ad batch; the batch's index.
size_t HoldABatch(AnalyticsServer& service, FaultRun& run) {
    EXPECT_TRUE(service.BeginFault()) << service.Output();
    // The batch's trace line reaches the file in the frame it leaves, before its request can
    // reach the service: once the service holds it, the trace shows it.
    EXPECT_TRUE(run.WaitFor("a batch was held", [&] {
        if (service.Held("ad") < 1) return false;
        run.Catch();
        return run.story.InFlight();
    })) << service.Output();
    return run.story.batches.empty() ? 0 : run.story.batches.size() - 1;
}

// Error, garbage or silence from the moment the log-in is answered until the test ends it.
class AnalyticsFault : public ::testing::TestWithParam<const char*> {};

TEST_P(AnalyticsFault, EveryQueuedAdEventArrivesOnceAfterTheServiceRecoversAndNoFrameWaits) {
    const std::string kind = GetParam();
    TempDir dir;
    AnalyticsServer service({"--fault", kind, "--fault-after", "signal"});
    ASSERT_TRUE(service.Running()) << service.Output();
    FaultRun run(dir, service.BaseUrl());
    ASSERT_TRUE(run.WaitFor("the log-in was answered", [&] { return run.story.loggedIn; }));
    if (kind == "silent") {
        // The game runs on while the batch waits, and the batch ends only when the fault does.
        const size_t held = HoldABatch(service, run);
        ASSERT_FALSE(HasFailure());
        const long long sent = run.story.batches[held].sent;
        ASSERT_TRUE(run.WaitFor("30 s of game time went by", [&] { return run.story.lastFrame >= sent + kFramesWhileHeld; }));
        ASSERT_EQ(run.story.batches.size(), held + 1) << "no batch left beside the held one";
        EXPECT_LT(run.story.batches[held].done, 0) << "the held batch ended before the fault did";
        ASSERT_TRUE(service.EndFault()) << service.Output();
        ASSERT_TRUE(run.WaitFor("the held batch ended", [&] { return run.story.batches[held].done >= 0; }));
        EXPECT_FALSE(run.story.batches[held].ok) << "the held batch was answered 503";
        EXPECT_GT(run.story.batches[held].done, sent + kFramesWhileHeld);
    } else {
        ASSERT_TRUE(service.BeginFault()) << service.Output();
        ASSERT_TRUE(run.WaitFor("a batch failed", [&] { return run.story.Failed() >= 1; }));
        ASSERT_TRUE(service.EndFault()) << service.Output();
    }
    RecoverAndStop(run);
    service.Stop();
    ASSERT_EQ(At(StoredReports(service.DbPath()), "login").size(), 1u) << "the log-in came before the fault";
    ExpectEveryQueuedAdEventStoredOnce(run.TracePath(), service.DbPath());
}

INSTANTIATE_TEST_SUITE_P(Faults, AnalyticsFault, ::testing::Values("error", "garbage", "silent"));

// A run whose service (its data in a folder of its own) took the log-in and, under a silent
// fault, holds an ad batch. The silent fault stores nothing, so however the service then ends,
// no batch was taken whose answer the end cut off. A second service starts on the same port and
// folder.
class HeldBatchOutage {
public:
    HeldBatchOutage() : first({"--data-dir", Data(), "--fault", "silent", "--fault-after", "signal"}), run(dir, first.BaseUrl()) {}

    /// Waits for the log-in, then has the service hold a batch; false (the failure added) when
    /// either never came.
    bool HoldAfterLogIn() {
        EXPECT_TRUE(first.Running()) << first.Output();
        if (!first.Running()) return false;
        EXPECT_TRUE(run.WaitFor("the log-in was answered", [&] { return run.story.loggedIn; }));
        if (!run.story.loggedIn) return false;
        held = HoldABatch(first, run);
        return !::testing::Test::HasFailure();
    }
    std::string Data() const { return serviceData.Path().string(); }
    std::string DbPath() const { return serviceData.File("analytics.db"); }
    /// The arguments of a second service on the first one's port and folder.
    std::vector<std::string> Again() const { return {"--port", std::to_string(first.Port()), "--data-dir", Data()}; }

    TempDir dir, serviceData;
    AnalyticsServer first;
    FaultRun run;
    size_t held = 0;
};

// The service takes the log-in, then is gone (connections refused) for two batch rounds and
// comes back on the same port and data folder. The ad event task starts with a successful
// log-in, so the service is up at launch.
TEST(AnalyticsOutage, RefusedConnectionsUntilTheServiceStartsAgainLoseNoAdEvent) {
    HeldBatchOutage outage;
    ASSERT_TRUE(outage.HoldAfterLogIn());
    FaultRun& run = outage.run;
    outage.first.Stop();
    ASSERT_TRUE(run.WaitFor("two batches were refused after the held one",
                            [&] { return run.story.batches.size() >= outage.held + 3 && run.story.Failed() >= 3; }));
    AnalyticsServer second(outage.Again());
    ASSERT_TRUE(second.Running()) << second.Output();
    RecoverAndStop(run);
    second.Stop();
    ASSERT_EQ(At(StoredReports(outage.DbPath()), "login").size(), 1u);
    ExpectEveryQueuedAdEventStoredOnce(run.TracePath(), outage.DbPath());
}

// The service holds a batch (a stall), is killed with it in flight, as a crash would end it, and
// starts again on the same port and data folder.
TEST(AnalyticsOutage, ServiceKilledWithABatchInFlightAndRestartedLosesOrDoublesNoAdEvent) {
    HeldBatchOutage outage;
    ASSERT_TRUE(outage.HoldAfterLogIn());
    FaultRun& run = outage.run;
    const size_t held = outage.held;
    outage.first.Kill();
    AnalyticsServer second(outage.Again());
    ASSERT_TRUE(second.Running()) << second.Output();
    // The batch in flight fails, or, when it went on a connection the client had used before,
    // the client sends it once more on a fresh one, which the restarted service may take: either
    // way its records are stored once.
    ASSERT_TRUE(run.WaitFor("the batch in flight ended", [&] { return run.story.batches[held].done >= 0; }));
    ASSERT_TRUE(run.WaitFor("two batches left after it", [&] { return run.story.TakenFrom(held + 1) >= 2; }));
    StopCleanly(run);
    second.Stop();
    ASSERT_EQ(At(StoredReports(outage.DbPath()), "login").size(), 1u) << "the log-in came before the stall";
    ExpectEveryQueuedAdEventStoredOnce(run.TracePath(), outage.DbPath());
}

// The service is not there at launch (connections refused on its port) and starts once the
// log-in has failed: the log-in is retried until it gets through, the flush task then starts,
// and every ad event queued while the service was away arrives once.
TEST(AnalyticsOutage, AServiceAbsentAtLaunchIsReachedByTheRetriedLogInAndLosesNoAdEvent) {
    TempDir dir, serviceData;
    const std::string data = serviceData.Path().string();
    // A port nothing listens on until the service takes it.
    int port = 0;
    {
        AnalyticsServer probe({"--data-dir", data});
        ASSERT_TRUE(probe.Running()) << probe.Output();
        port = probe.Port();
    }
    FaultRun run(dir, "http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(run.WaitFor("a log-in failed", [&] { return run.story.loginRetries >= 1; }));
    EXPECT_TRUE(run.story.batches.empty()) << "no batch leaves before the log-in";
    AnalyticsServer service({"--port", std::to_string(port), "--data-dir", data});
    ASSERT_TRUE(service.Running()) << service.Output();
    ASSERT_TRUE(run.WaitFor("the retried log-in was answered", [&] { return run.story.loggedIn; }));
    ASSERT_TRUE(run.WaitFor("two batches left", [&] { return run.story.TakenFrom(0) >= 2; }));
    StopCleanly(run);
    service.Stop();
    ASSERT_EQ(At(StoredReports(serviceData.File("analytics.db")), "login").size(), 1u) << "one log-in got through";
    ExpectEveryQueuedAdEventStoredOnce(run.TracePath(), serviceData.File("analytics.db"));
}

}  // namespace
