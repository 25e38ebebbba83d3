#pragma once
// The gate between ad requests and the host's ads. The facade makes one at start (in every start
// outcome) and keeps it in VxUtils::adManager. A request is checked against the server's rules
// (master switch, readiness, first-show delay, interstitial spacing and delay); what passes goes
// to the ad agent of the running host.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/Entity/VxAdParame.h"
#include "vxAdCompent/Scripts/Enums/QmAdStatus.h"
#include "vxAdCompent/Scripts/Enums/QmAdType.h"
#include "vxAdCompent/Scripts/Interfaces/AdAgent.h"
#include "vxAdCompent/Scripts/Interfaces/RewardVideoCallBack.h"

namespace Vx {

class VxAdManager {
public:
    /// Sets bannerHeight; with VxUtils::openAd runs init().
    VxAdManager();

    /// The callback of the rewarded video in progress.
    std::optional<RewardVideoCallBack> rewardVideoCallBackObj;
    /// The agent of the running host; none in ads-off mode.
    std::unique_ptr<AdAgent> adAgent;
    /// Height of the banner in screen units, used to lift a button above it.
    float bannerHeight = 315.f;
    /// When the last interstitial passed the spacing rule, ms since 1970-01-01 UTC.
    int64_t _insertLastShowTime = 0;
    /// A banner report lifts the button again.
    bool isMoveBtnBanner = false;
    /// The button lifted above the banner.
    Platform::Ref<Platform::GameObject> moveButton;

    /// Logs "VxAdManager init!", makes the agent of the running host and starts it.
    void init();
    /// Hands the per-location ad configuration to the agent; run by the facade's first
    /// server-init handler.
    void initAdConfig();

    void showBannerAd(int location);
    void hideBannerAd();
    void showIntersititialAd(int location);
    void showIntersitialVideoAd();
    /// Always none.
    Platform::GameObject* showNativeIconAd(VxAdParame parame);
    void hideNativeIcon();
    void showCustomAd(VxAdParame parame);
    void hideCustomAd(int location);
    /// A rewarded video. In ads-off mode the success action runs at once; before the services
    /// are ready the failure action runs with "激励视频加载失败！"; otherwise a given callback
    /// becomes the pending one and the agent starts the video.
    void showReardVideoAd(std::optional<RewardVideoCallBack> callback);
    /// The host's rewarded-video result {"code": integer, "msg": text}; resolves the pending callback.
    void rewardVideoAdCallBack(const std::string& result);
    /// An agent's report of an ad's stage; a shown banner sets bannerHeight and may lift the button.
    void adShowListener(QmAdType adType, QmAdStatus qmAdStatus, const std::optional<nlohmann::ordered_json>& jsonData);
    /// Keeps `button`, lifts it above the banner and shows the banner at `location`.
    void ShowMoveBtnBanner(int location, Platform::Ref<Platform::GameObject> button);

    /// First-show delay: true once "first_show_ad_time" whole seconds have passed since the start.
    bool checkShowAdTime();
    /// Interstitial spacing: true (and the clock set) once "interstitial_show_interval_time"
    /// seconds have passed since the last interstitial that passed.
    bool checkInsertAdTime();

private:
    /// checkShowAdTime, traced as refused by the first-show rule when it fails.
    bool PassesFirstShow(const char* kind, std::optional<int32_t> location);
    void moveBannerAdButton();
};

}  // namespace Vx
