#pragma once
// The services launched with a given "test" configuration, for the ad suites: frames of 1/60 s
// on the engine's clock, and the ad decisions the trace holds.
//
//   AdWorld ads({{"first_show_ad_time", 30}});
//   ads.StepTo(29.9);
//   ads.Manager().showBannerAd(3);
//   EXPECT_EQ(ads.LastDecision("banner"), "refused first-show");

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "ServicesWorld.h"

inline std::string ConfigWithTest(const nlohmann::ordered_json& test) {
    return nlohmann::ordered_json{{"other", {{"qm_app_id", "qm_test"}}}, {"test", test}}.dump();
}

class AdWorld {
public:
    explicit AdWorld(const nlohmann::ordered_json& test, Vx::VxHost host = Vx::VxHost::Editor)
        : world({.config = ConfigWithTest(test), .host = host}) {
        if (host == Vx::VxHost::Editor)
            world.Launch();
        else
            EXPECT_TRUE(world.LaunchAndWaitForInit()) << "the services never became ready";
    }

    Vx::VxAdManager& Manager() { return *Vx::VxUtils::adManager; }

    /// Runs frames of 1/60 s until `seconds` of the engine's real time have passed since its start.
    void StepTo(double seconds) {
        while (world.engine->Time().RealTime() < seconds - 1e-4) world.Step();
    }
    double Now() const { return world.engine->Time().RealTime(); }

    /// The decision events ("ad.refused", "ad.delayed", "ad.shown") of `kind`, as "refused RULE",
    /// "delayed SECONDS" or "shown AGENT" (with " refresh" for a refresh), in order.
    std::vector<std::string> Decisions(const std::string& kind) const {
        std::vector<std::string> out;
        for (const TraceEvent& e : world.trace.Events()) {
            if (e.value("kind", "") != kind) continue;
            std::string name = e.value("event", "");
            if (name == "ad.refused") out.push_back("refused " + e.value("rule", ""));
            if (name == "ad.delayed") out.push_back("delayed " + Number(e["seconds"]));
            if (name == "ad.shown")
                out.push_back("shown " + e.value("agent", "") + (e.value("refresh", false) ? " refresh" : ""));
        }
        return out;
    }
    /// A number of the trace as a person writes it: "2", "0.5".
    static std::string Number(const TraceEvent& value) {
        std::ostringstream out;
        out << value.get<double>();
        return out.str();
    }
    /// The last of Decisions(kind), or "none".
    std::string LastDecision(const std::string& kind) const {
        std::vector<std::string> all = Decisions(kind);
        return all.empty() ? "none" : all.back();
    }
    /// How many "vx.log" messages equal `message`.
    int LogCount(const std::string& message) const {
        int n = 0;
        for (const std::string& m : world.trace.VxMessages()) n += m == message;
        return n;
    }

    ServicesWorld world;
};
