#pragma once
// An ad agent for game tests: it records what the ad manager lets through and never answers a
// rewarded video, so the video stays pending in the manager (VxAdManager::rewardVideoCallBackObj)
// until the test resolves it, as a host answering some frames later would.
//
//   RecordingAdAgent& ads = RecordingAdAgent::Install();   // after the services are up
//   ... ads.calls ...

#include <memory>
#include <string>
#include <vector>

#include "vxAdCompent/Scripts/Interfaces/AdAgent.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

class RecordingAdAgent : public Vx::AdAgent {
public:
    /// Puts a new agent into the running ad manager (which owns it) and returns it.
    static RecordingAdAgent& Install() {
        auto agent = std::make_unique<RecordingAdAgent>();
        RecordingAdAgent& ref = *agent;
        if (Vx::VxUtils::adManager) Vx::VxUtils::adManager->adAgent = std::move(agent);
        return ref;
    }

    /// "showBannerAd 3", "showCustomAd 10", "hideCustomAd 10", "showReardVideo", ... in order.
    std::vector<std::string> calls;

    void init() override {}
    void showBannerAd(Vx::VxAdParame p) override { calls.push_back("showBannerAd " + std::to_string(p.location)); }
    void hideBannerAd() override { calls.push_back("hideBannerAd"); }
    void showIntersititialAd(Vx::VxAdParame p) override { calls.push_back("showIntersititialAd " + std::to_string(p.location)); }
    void showReardVideo(std::optional<Vx::RewardVideoCallBack>) override { calls.push_back("showReardVideo"); }
    Platform::GameObject* showNativeIcon(Vx::VxAdParame&) override { return nullptr; }
    void hideNativeIcon() override {}
    void showIntersititialVideoAd() override {}
    void initAdConfig() override {}
    void showCustomAd(Vx::VxAdParame p) override { calls.push_back("showCustomAd " + std::to_string(p.location)); }
    void hideCustomAd(int location) override { calls.push_back("hideCustomAd " + std::to_string(location)); }
};
