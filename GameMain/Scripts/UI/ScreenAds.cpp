/*
 * Forwards ad requests to the one shared ad manager. Each call tests the manager pointer afresh
 * and keeps nothing, so a request made before the manager exists is dropped, not queued.
 */
#include "GameMain/Scripts/UI/ScreenAds.h"

#include "vxAdCompent/Scripts/Entity/VxAdParame.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Zolvex {

void ScreenAds::ShowBanner() {
    if (Vx::VxUtils::adManager) Vx::VxUtils::adManager->showBannerAd(kScreenLocation);
}

void ScreenAds::ShowCustomAds(std::initializer_list<int> locations) {
    if (!Vx::VxUtils::adManager) return;
    for (int location : locations) {
        Vx::VxAdParame parame;
        parame.location = location;
        Vx::VxUtils::adManager->showCustomAd(parame);
    }
}

void ScreenAds::HideCustomAds(std::initializer_list<int> locations) {
    if (!Vx::VxUtils::adManager) return;
    for (int location : locations) Vx::VxUtils::adManager->hideCustomAd(location);
}

void ScreenAds::ShowInterstitialWhenOn(const std::string& screenName) {
    if (!Vx::VxUtils::adManager) return;
    // The comparison is exact, so a value such as "True" or "1" shows nothing.
    if (Vx::VxUtils::getConfigStrValue("isInterstitial_" + screenName, "") == "true")
        Vx::VxUtils::adManager->showIntersititialAd(kScreenLocation);
}

void ScreenAds::ShowRewardVideo(std::function<void()> onSuccess, std::function<void(const std::string& reason)> onFail) {
    if (!Vx::VxUtils::adManager) {
        // This runs before ShowRewardVideo returns, so the caller must have its state ready before
        // asking.
        if (onFail) onFail("广告组件未启动，没有激励视频");
        return;
    }
    Vx::VxUtils::adManager->showReardVideoAd(Vx::RewardVideoCallBack{std::move(onSuccess), std::move(onFail)});
}

}  // namespace Zolvex
