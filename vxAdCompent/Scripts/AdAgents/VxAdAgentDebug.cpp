/*
 * Draws ads through the native view calls of the VxUtils facade and traces what it shows.
 * initAdConfig fills adConfigs, which the banner and interstitial requests consult before drawing
 * anything. Banner and icon have one refresh timer each: showing restarts it, hiding clears it,
 * and a tick draws again and traces with the refresh flag set.
 */
#include "vxAdCompent/Scripts/AdAgents/VxAdAgentDebug.h"

#include <string>

#include "vxAdCompent/Scripts/AdAgents/VxAdAgentShared.h"
#include "vxAdCompent/Scripts/Tools/VxAdEventFeed.h"
#include "vxAdCompent/Scripts/Tools/VxAdTrace.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

// The facade is looked up on every call instead of being kept, because a refresh tick runs long
// after the request and the instance may be null by then.
void CreateBanner() {
    if (VxUtils* facade = VxUtils::instance.Get()) facade->createNativeBanner();
}

void CreateIcon(VxAdParame& parame) {
    if (VxUtils* facade = VxUtils::instance.Get()) facade->createNativeIcon(parame);
}

}  // namespace

void VxAdAgentDebug::initAdConfig() {
    // Clearing comes before the early return, so a reload without the key keeps no switches from
    // the previous load.
    adConfigs.clear();
    Json entries = VxUtils::getConfigJsonArryValue("ad_location_configs");
    if (JsonText(entries).empty()) return;
    adConfigs = VxAdConfig::ReadLocationConfigs(entries);
    StartTimedInterstitial(VxUtils::getConfigFloatValue("interval_time_show_cp", -1.f));
}

void VxAdAgentDebug::showBannerAd(VxAdParame parame) {
    if (!BannerShownAt(adConfigs, parame.location)) {
        // Hiding also clears the refresh timer; one left from an earlier location would bring the
        // banner back at its next tick.
        hideBannerAd();
        return;
    }
    CreateBanner();
    VxAdTrace::Shown("banner", parame.location, kName);
    RestartBannerRefresh(refreshBannerTimer, "服务器Banner 配置：#refreshBannerTime:", [location = parame.location] {
        CreateBanner();
        VxAdTrace::Shown("banner", location, kName, true);
    });
}

void VxAdAgentDebug::hideBannerAd() {
    ClearRefreshTimer(refreshBannerTimer);
    if (VxUtils* facade = VxUtils::instance.Get()) facade->destroyBanner();
}

void VxAdAgentDebug::showIntersititialAd(VxAdParame parame) {
    if (!InterstitialShownAt(adConfigs, parame.location)) return;
    if (VxUtils* facade = VxUtils::instance.Get()) facade->createNativeIntersitial();
    VxAdTrace::Shown("interstitial", parame.location, kName);
}

void VxAdAgentDebug::showReardVideo(std::optional<RewardVideoCallBack> callback) {
    // The video completes inside this call, so the manager keeps nothing pending for it: a later
    // host result must not pay the same reward a second time. A call without a callback leaves
    // the pending one alone.
    if (callback && VxUtils::adManager) VxUtils::adManager->rewardVideoCallBackObj.reset();
    // callback is this call's own by-value copy, so the reset above leaves onSuccess usable. The
    // event feed gets the reward before the caller's action runs.
    VxAdTrace::Shown("reward_video", std::nullopt, kName);
    VxAdEventFeed::Reward(true, "");
    if (callback && callback->onSuccess) callback->onSuccess();
}

Platform::GameObject* VxAdAgentDebug::showNativeIcon(VxAdParame& parame) {
    CreateIcon(parame);
    VxAdTrace::Shown("native_icon", parame.location, kName);
    // The lambda owns a copy of parame, since the caller's record may be gone at a tick. It is
    // mutable because CreateIcon takes a non-const reference.
    RestartIconRefresh(refreshIconTimer, "服务器原生悬浮ICON 配置：#icon_jump_native=", [parame]() mutable {
        CreateIcon(parame);
        VxAdTrace::Shown("native_icon", parame.location, kName, true);
    });
    return nullptr;
}

void VxAdAgentDebug::hideNativeIcon() {
    ClearRefreshTimer(refreshIconTimer);
    if (VxUtils* facade = VxUtils::instance.Get()) facade->destroyNativeIcon();
}

void VxAdAgentDebug::showIntersititialVideoAd() { VxAdTrace::Shown("interstitial_video", std::nullopt, kName); }

void VxAdAgentDebug::showCustomAd(VxAdParame parame) { VxAdTrace::Shown("custom", parame.location, kName); }

}  // namespace Vx
