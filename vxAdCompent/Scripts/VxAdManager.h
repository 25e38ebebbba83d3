#pragma once
// The gate between ad requests and the host's ads. The facade makes one at start (in every start
// outcome) and keeps it in VxUtils::adManager. A request is checked against the master switch
// and the readiness of the services; what passes goes to the ad agent of the running host. The
// services have no ad agent, so a request that passes ends there.

#include <optional>

#include "vxAdCompent/Scripts/Interfaces/RewardVideoCallBack.h"

namespace Vx {

class VxAdManager {
public:
    /// Sets bannerHeight; with VxUtils::openAd runs init().
    VxAdManager();

    /// Height of the banner in screen units.
    float bannerHeight = 315.f;
    /// The callback of the rewarded video in progress.
    std::optional<RewardVideoCallBack> rewardVideoCallBackObj;

    /// Logs "VxAdManager init!".
    void init();
    /// Hands the per-location ad configuration to the agent; run by the facade's first
    /// server-init handler.
    void initAdConfig();
    /// The banner at `location`: master switch, a log line, readiness.
    void showBannerAd(int location);
    /// An interstitial at `location`: master switch, a log line, readiness.
    void showIntersititialAd(int location);
    /// A rewarded video. In ads-off mode the success action runs at once; before the services
    /// are ready the failure action runs with "激励视频加载失败！"; otherwise a given callback
    /// becomes the pending one.
    void showReardVideoAd(std::optional<RewardVideoCallBack> callback);
};

}  // namespace Vx
