// Autoplay runs with the shipped configuration: every ad request in the trace ends in exactly one
// decision (refused with its rule, or shown by the host's agent, a delayed interstitial after its
// "ad.delayed"), on the editor host and through the Android stand-in.

#include <deque>
#include <map>

#include <gtest/gtest.h>

#include "JavaStandIn.h"
#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

namespace {

struct Unanswered {
    std::vector<std::string> requests;  // requests no decision followed
    std::vector<std::string> orphans;   // decisions no request preceded
    int decided = 0;
};

std::string Key(const TraceEvent& e) { return e.value("kind", "") + "@" + e["location"].dump(); }

// Pairs each "ad.request" with the decision that ends it. A request is decided at once (refused or
// shown within its frame) or delayed, and then decided when its timer fires.
Unanswered PairDecisions(const std::vector<TraceEvent>& events, const std::string& agent) {
    Unanswered out;
    std::map<std::string, int> open;     // requested, not yet decided or delayed
    std::map<std::string, int> delayed;  // delayed, waiting for their timer
    for (const TraceEvent& e : events) {
        std::string name = e.value("event", "");
        if (name == "ad.request") {
            ++open[Key(e)];
            continue;
        }
        bool decision = name == "ad.refused" || (name == "ad.shown" && !e.value("refresh", false));
        if (name == "ad.shown") {
            EXPECT_EQ(e.value("agent", ""), agent) << e;
        }
        if (name != "ad.delayed" && !decision) continue;
        std::string key = Key(e);
        // A delayed interstitial's decision belongs to the oldest delayed request of its key.
        std::map<std::string, int>& from = (name != "ad.delayed" && delayed[key] > 0 && open[key] == 0) ? delayed : open;
        if (from[key] == 0) {
            out.orphans.push_back(e.dump());
            continue;
        }
        --from[key];
        if (name == "ad.delayed")
            ++delayed[key];
        else
            ++out.decided;
    }
    for (auto& [key, n] : open)
        for (int i = 0; i < n; ++i) out.requests.push_back(key);
    return out;
}

// Eight autoplay races with the shipped configuration, over two minutes of game time (the timed
// interstitial asks every 90 s); the run's trace.
std::vector<TraceEvent> RunEightRaces(const std::string& hostArgs) {
    TempDir dir;
    ZolvexRun run = RunZolvex("--headless --autoplay --races 8 --seed 11 --data-dir " + dir.File("data") + " --trace " +
                              dir.File("t.jsonl") + " " + hostArgs);
    EXPECT_EQ(run.status, 0) << run.output;
    TraceFile trace(dir.File("t.jsonl"));
    EXPECT_EQ(trace.Named("race.finish").size(), 8u);
    return trace.Events();
}

void ExpectEveryRequestDecided(const std::vector<TraceEvent>& events, const std::string& agent) {
    Unanswered result = PairDecisions(events, agent);
    EXPECT_GT(result.decided, 0) << "the timed interstitial asks every 90 s";
    EXPECT_TRUE(result.requests.empty()) << testing::PrintToString(result.requests);
    EXPECT_TRUE(result.orphans.empty()) << testing::PrintToString(result.orphans);
}

TEST(AdTrace, EightAutoplayRacesTraceADecisionForEveryAdRequest) {
    ExpectEveryRequestDecided(RunEightRaces(""), "VxAdAgentDebug");
}

TEST(AdTrace, OnAndroidTheDecisionsAreHostCalls) {
    ASSERT_TRUE(StartStandInJvm()) << "the run needs a JVM and the compiled stand-in";
    std::vector<TraceEvent> events = RunEightRaces("--host android");
    ExpectEveryRequestDecided(events, "VxAdAgentNativeAndroid");
    size_t shown = 0, calls = 0;
    for (const TraceEvent& e : events) {
        if (e["event"] == "ad.shown" && e["kind"] == "interstitial") ++shown;
        if (e["event"] == "host.call" && e["method"] == "showInterstitial" && !e.contains("error")) ++calls;
    }
    EXPECT_GT(shown, 0u);
    EXPECT_EQ(calls, shown) << "every interstitial shown is one host call";
}

}  // namespace
