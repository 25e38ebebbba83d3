// The game on an "other" host against the real analytics service: three autoplay races reported
// and ruled by the configuration the service serves, and a minute of faults that the ad event
// queue rides out without losing, doubling or waiting: errors, garbage, a stall, refused
// connections until the service starts again, the service absent at launch, and the service killed
// mid-batch and restarted.

#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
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

// A minute of one fault, from a few seconds into the run (after the log-in), then recovery.
class AnalyticsFault : public ::testing::TestWithParam<const char*> {};

// Seconds of the run before the fault, the fault, and after it: the batches that fail during the
// fault, then at least two that leave once the service is back.
// A sanitized build starts several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kBeforeFault = 15;
#else
constexpr int kBeforeFault = 6;
#endif
constexpr int kFaultSeconds = 60;
constexpr int kAfterFault = 28;
// Far below the request time-outs (10 s to connect, 30 s in all) and the minute of silence a
// frame would wait if it waited on the network, and above what a track's build takes on a busy
// machine (a sanitized build is several times slower).
#if defined(__SANITIZE_ADDRESS__)
constexpr double kLongestFrameSeconds = 5.0;
#else
constexpr double kLongestFrameSeconds = 1.0;
#endif

/// The game's command line for a fault run of `frames` frames against `url`, its data and trace in `dir`.
std::string FaultRunArgs(const std::string& url, int frames, const TempDir& dir) {
    return "--headless --host other --analytics-url " + url + " --audio openal --autoplay --frames " + std::to_string(frames) +
           " --trace-slow-frames 0.1 --data-dir " + dir.File("data") + " --trace " + dir.File("t.jsonl");
}

/// Where a run's fault fell: on the ad batches, or on the log-in (no batch can leave before it).
enum class FaultOn { Batches, LogIn };

/// From the run's trace and the service's database: at least one batch (or log-in attempt)
/// failed and at least two batches left after the first failure, no frame from the first failure
/// to the first good batch after it took as long as `kLongestFrameSeconds`, and the stored ad
/// records are the first records the game queued, in order, each once; only records queued after
/// the last good batch still wait.
void ExpectEveryQueuedAdEventOnceAndNoFrameWaits(const std::string& tracePath, const std::string& dbPath,
                                                 FaultOn faultOn = FaultOn::Batches) {
    std::vector<StoredReport> reports = StoredReports(dbPath);
    // What the game queued, and how each batch ended, from its trace.
    TraceFile trace(tracePath);
    std::vector<ordered_json> queued;
    std::vector<long> queuedFrames;
    long lastGoodBatchFrame = -1, sentFrame = -1;
    // From the first batch the fault met to the first one taken after it.
    long faultFrom = -1, faultTo = -1;
    std::vector<std::pair<long, double>> slowFrames;
    size_t delivered = 0;
    int failed = 0, goodAfterFailures = 0;
    for (const TraceEvent& e : trace.Events()) {
        std::string name = e.value("event", "");
        if (name == "analytics.ad_event") {
            queued.push_back(e["record"]);
            queuedFrames.push_back(e["frame"]);
        } else if (name == "analytics.batch") {
            sentFrame = e["frame"];
        } else if (name == "analytics.batch.done") {
            if (e["ok"] == true) {
                delivered += e["removed"].get<size_t>();
                lastGoodBatchFrame = sentFrame;
                goodAfterFailures += failed > 0;
                if (failed > 0 && faultTo < 0) faultTo = e["frame"];
            } else {
                if (failed++ == 0) faultFrom = sentFrame;
            }
        } else if (name == "analytics.login.retry" && faultOn == FaultOn::LogIn) {
            if (failed++ == 0) faultFrom = e["frame"];
        } else if (name == "frame.slow") {
            slowFrames.emplace_back(e["frame"], e["seconds"]);
        }
    }
    for (const auto& [frame, seconds] : slowFrames) {
        if (frame >= faultFrom && frame <= faultTo) {
            EXPECT_LT(seconds, kLongestFrameSeconds) << "frame " << frame << " during the fault";
        }
    }
    EXPECT_GE(failed, 1) << (faultOn == FaultOn::Batches ? "the fault met a batch" : "the fault met the log-in");
    EXPECT_GE(faultTo, 0) << "a batch left after the fault";
    EXPECT_GE(goodAfterFailures, 2) << "batches keep leaving after the recovery";
    EXPECT_GT(queued.size(), 10u);

    // The stored records, in arrival order, are the first records queued, each once.
    std::vector<ordered_json> stored;
    for (const StoredReport& r : At(reports, "ad")) {
        ordered_json records = ordered_json::parse(r.data.value("ad_data", std::string("[]")), nullptr, false);
        for (const ordered_json& record : records) stored.push_back(record);
    }
    ASSERT_EQ(stored.size(), delivered);
    ASSERT_LE(stored.size(), queued.size());
    for (size_t i = 0; i < stored.size(); ++i) ASSERT_EQ(stored[i], queued[i]) << "record " << i;
    // Only records queued after the last batch the service took are still waiting.
    for (size_t i = stored.size(); i < queued.size(); ++i)
        EXPECT_GE(queuedFrames[i], lastGoodBatchFrame) << "record " << i << " was queued before the last batch left";
}

TEST_P(AnalyticsFault, EveryQueuedAdEventArrivesOnceAfterTheServiceRecoversAndNoFrameWaits) {
    TempDir dir;
    AnalyticsServer service(
        {"--fault", GetParam(), "--fault-after", std::to_string(kBeforeFault), "--fault-seconds", std::to_string(kFaultSeconds)});
    ASSERT_TRUE(service.Running()) << service.Output();
    // Real sound on the null device keeps the headless run to the wall clock.
    const int frames = (kBeforeFault + kFaultSeconds + kAfterFault) * 60;
    ZolvexRun run = RunZolvex(FaultRunArgs(service.BaseUrl(), frames, dir), "ALSOFT_DRIVERS=null");
    ASSERT_EQ(run.status, 0) << run.output;
    service.Stop();
    ASSERT_EQ(At(StoredReports(service.DbPath()), "login").size(), 1u) << "the log-in came before the fault";
    ExpectEveryQueuedAdEventOnceAndNoFrameWaits(dir.File("t.jsonl"), service.DbPath());
}

INSTANTIATE_TEST_SUITE_P(Faults, AnalyticsFault, ::testing::Values("error", "garbage", "silent"));

}  // namespace

namespace {

// Seconds of refused connections (two batch rounds and more) and of service after it.
constexpr int kRefusedSeconds = 25;
constexpr int kAfterRefused = 28;

// The service takes the log-in, then is gone (connections refused) and comes back on the same
// port and data folder. The ad event task starts with a successful log-in, so the service is up
// at launch.
TEST(AnalyticsOutage, RefusedConnectionsUntilTheServiceStartsAgainLoseNoAdEvent) {
    TempDir dir, serviceData;
    const std::string data = serviceData.Path().string();
    AnalyticsServer first({"--data-dir", data});
    ASSERT_TRUE(first.Running()) << first.Output();
    const int port = first.Port();
    ZolvexRun run;
    std::thread game([&] {
        run = RunZolvex(FaultRunArgs(first.BaseUrl(), (kBeforeFault + kRefusedSeconds + kAfterRefused) * 60, dir),
                        "ALSOFT_DRIVERS=null");
    });
    std::this_thread::sleep_for(std::chrono::seconds(kBeforeFault));
    first.Stop();
    std::this_thread::sleep_for(std::chrono::seconds(kRefusedSeconds));
    AnalyticsServer second({"--port", std::to_string(port), "--data-dir", data});
    EXPECT_TRUE(second.Running()) << second.Output();
    game.join();
    ASSERT_EQ(run.status, 0) << run.output;
    second.Stop();
    ASSERT_EQ(At(StoredReports(serviceData.File("analytics.db")), "login").size(), 1u);
    ExpectEveryQueuedAdEventOnceAndNoFrameWaits(dir.File("t.jsonl"), serviceData.File("analytics.db"));
}

// Seconds before the service stalls every request, held until a batch is surely waiting on it,
// and of the restarted service.
constexpr int kHeldSeconds = 14;
constexpr int kAfterRestart = 28;

TEST(AnalyticsOutage, ServiceKilledWithABatchInFlightAndRestartedLosesOrDoublesNoAdEvent) {
    TempDir dir, serviceData;
    const std::string data = serviceData.Path().string();
    auto first = std::make_unique<AnalyticsServer>(std::vector<std::string>{
        "--port", "0", "--data-dir", data, "--fault", "silent", "--fault-after", std::to_string(kBeforeFault)});
    ASSERT_TRUE(first->Running()) << first->Output();
    const int port = first->Port();
    ZolvexRun run;
    std::thread game([&] {
        run = RunZolvex(FaultRunArgs(first->BaseUrl(), (kBeforeFault + kHeldSeconds + kAfterRestart) * 60, dir),
                        "ALSOFT_DRIVERS=null");
    });
    std::this_thread::sleep_for(std::chrono::seconds(kBeforeFault + kHeldSeconds));
    first->Kill();
    AnalyticsServer second({"--port", std::to_string(port), "--data-dir", data});
    EXPECT_TRUE(second.Running()) << second.Output();
    game.join();
    ASSERT_EQ(run.status, 0) << run.output;
    second.Stop();
    ASSERT_EQ(At(StoredReports(serviceData.File("analytics.db")), "login").size(), 1u) << "the log-in came before the stall";
    ExpectEveryQueuedAdEventOnceAndNoFrameWaits(dir.File("t.jsonl"), serviceData.File("analytics.db"));
}

}  // namespace

namespace {

// Seconds of game time after the launch when the service starts, and of the run in all: enough
// for the retried log-in to reach it (the retries come 5, 15 and 35 s in) and for two batches
// after that.
constexpr int kAbsentSeconds = 15;
constexpr int kOutageRunSeconds = 80;

// The service is not there at launch (connections refused on its port) and starts 15 s later:
// the log-in is retried until it gets through, the flush task then starts, and every ad event
// queued while the service was away arrives once.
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
    ZolvexRun run;
    std::thread game([&] {
        run = RunZolvex(FaultRunArgs("http://127.0.0.1:" + std::to_string(port) + "/", kOutageRunSeconds * 60, dir),
                        "ALSOFT_DRIVERS=null");
    });
    std::this_thread::sleep_for(std::chrono::seconds(kAbsentSeconds));
    AnalyticsServer service({"--port", std::to_string(port), "--data-dir", data});
    EXPECT_TRUE(service.Running()) << service.Output();
    game.join();
    ASSERT_EQ(run.status, 0) << run.output;
    service.Stop();
    ASSERT_EQ(At(StoredReports(serviceData.File("analytics.db")), "login").size(), 1u) << "one log-in got through";
    ExpectEveryQueuedAdEventOnceAndNoFrameWaits(dir.File("t.jsonl"), serviceData.File("analytics.db"), FaultOn::LogIn);
}

}  // namespace
