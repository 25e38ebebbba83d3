// The main menu's cross-promotion icons in a whole run: a tap on the icon with an app id reports
// the click and asks for the jump, a tap on the one without reports nothing, and the click
// reaches the analytics service.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/Framework/SettingStore.h"

#include "AnalyticsServer.h"
#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

namespace {

// The pictures of the two icons on the 540 x 960 headless screen, y from the bottom: the first
// carries an app id, the second none (tools/make_screens.py). The wait for the main menu's
// garage button, there all along, marks in the trace that the script has played.
constexpr const char* kScript = R"(3.0 down 476 683
3.1 up
3.5 down 476 541
3.6 up
4.0 wait GarageButton
)";

// Whether the script has played and every request to the service has had its answer.
bool TapsPlayedAndAnswered(const TraceLog& trace, const std::string& serviceUrl) {
    if (trace.Named("script.wait").empty()) return false;
    auto toService = [&](const char* event) {
        size_t n = 0;
        for (const TraceEvent& e : trace.Named(event)) n += e.value("url", "").rfind(serviceUrl, 0) == 0;
        return n;
    };
    return toService("http.done") == toService("http.request");
}

struct IconRun {
    TraceFile trace;
    int status;
};

IconRun TapBothIcons(TempDir& dir, const AnalyticsServer& service) {
    {
        Platform::SettingStore seed;  // a returning player: the privacy policy is accepted
        EXPECT_TRUE(seed.Load(dir.File("data/zolvex.db")));
        seed.SetInt("st_key_privacy_panel", 1);
        EXPECT_TRUE(seed.Save());
    }
    WriteFileBytes(dir.File("taps.txt"), kScript);
    // The click's report reaches the service in wall-clock time: the run goes on until it has.
    ZolvexProcess game({"--headless", "--host", "other", "--frames", "1000000", "--analytics-url", service.BaseUrl(), "--script",
                        dir.File("taps.txt"), "--data-dir", dir.File("data"), "--trace", dir.File("t.jsonl")},
                       dir.File("out.txt"));
    TraceFollower live(dir.File("t.jsonl"));
    bool answered = live.WaitFor([&] { return TapsPlayedAndAnswered(live, service.BaseUrl()); }, [&] { return game.Running(); });
    ZolvexRun run = game.Stop();
    EXPECT_TRUE(answered) << "the taps were not played, or the service did not answer: " << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    return {TraceFile(dir.File("t.jsonl")), run.status};
}

int CountVx(const TraceFile& trace, const std::string& message) {
    int n = 0;
    for (const TraceEvent& e : trace.Named("vx.log")) n += e.value("message", "") == message;
    return n;
}

}  // namespace

TEST(CrossPromotionRun, OnlyTheIconWithAnAppIdReportsItsClickAndAsksForTheJump) {
    AnalyticsServer service;
    ASSERT_TRUE(service.Running()) << service.Output();
    TempDir dir;
    IconRun run = TapBothIcons(dir, service);
    ASSERT_EQ(run.status, 0);
    int clicks = 0, missing = 0;
    for (const TraceEvent& e : run.trace.Named("log")) {
        clicks += e.value("message", "") == "点击了互推";
        missing += e.value("message", "") == "未设置跳转小游戏的appID" && e.value("level", "") == "error";
    }
    EXPECT_EQ(clicks, 2) << "both icons took their tap";
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(CountVx(run.trace, "上报自定义事件:点击了互推"), 1);
    EXPECT_EQ(CountVx(run.trace, "跳转到小游戏 #gameId：tt_zolvex_drift_01"), 1);
    EXPECT_TRUE(run.trace.Named("race.start").empty()) << "a tap on an icon starts no race";
}

TEST(CrossPromotionRun, TheClickWithAnAppIdReachesTheAnalyticsService) {
    AnalyticsServer service;
    ASSERT_TRUE(service.Running()) << service.Output();
    TempDir dir;
    ASSERT_EQ(TapBothIcons(dir, service).status, 0);
    auto res = service.Client().Get("/stats");
    ASSERT_TRUE(res);
    nlohmann::ordered_json stats = nlohmann::ordered_json::parse(res->body, nullptr, false);
    EXPECT_EQ(stats["events"], nlohmann::ordered_json({{"点击了互推", 1}})) << res->body;
}
