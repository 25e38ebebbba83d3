#include "vxAdCompent/Scripts/AdAgents/VxAdAgentDebug.h"

#include <string>

#include "vxAdCompent/Scripts/AdAgents/VxAdAgentShared.h"
#include "vxAdCompent/Scripts/Tools/VxAdTrace.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

constexpr int kMinIconPeriod = 3;
constexpr int kDefaultIconPeriod = 15;

void CreateBanner() {
    if (VxUtils* facade = VxUtils::instance.Get()) facade->createNativeBanner();
}

void CreateIcon(VxAdParame& parame) {
    if (VxUtils* facade = VxUtils::instance.Get()) facade->createNativeIcon(parame);
}

}  // namespace

void VxAdAgentDebug::initAdConfig() {
    adConfigs.clear();
    Json entries = VxUtils::getConfigJsonArryValue("ad_location_configs");
    if (JsonText(entries).empty()) return;
    adConfigs = VxAdConfig::ReadLocationConfigs(entries);
    StartTimedInterstitial(VxUtils::getConfigFloatValue("interval_time_show_cp", -1.f));
}

void VxAdAgentDebug::showBannerAd(VxAdParame parame) {
    VxAdConfig config = VxAdConfig::ForLocation(adConfigs, parame.location);
    VxUtils::showLog("当前位置服务器Banner的配置：" + config.ToString());
    if (!config.show_banner_ad) {
        VxUtils::showLog("当前位置不显示Banner！");
        VxAdTrace::Refused("banner", parame.location, "location-off");
        hideBannerAd();
        return;
    }
    CreateBanner();
    VxAdTrace::Shown("banner", parame.location, kName);
    ClearRefreshTimer(refreshBannerTimer);
    int32_t period = VxUtils::getConfigIntValue("banner_refresh_time", -1);
    VxUtils::showLog("服务器Banner 配置：#refreshBannerTime:" + std::to_string(period));
    if (period <= 0) return;
    refreshBannerTimer = VxTimer::SetInterval(
        static_cast<float>(period),
        [period, location = parame.location] {
            VxUtils::showLog("定时" + std::to_string(period) + "秒刷新Banner！");
            CreateBanner();
            VxAdTrace::Shown("banner", location, kName, true);
        },
        -1);
}

void VxAdAgentDebug::hideBannerAd() {
    ClearRefreshTimer(refreshBannerTimer);
    if (VxUtils* facade = VxUtils::instance.Get()) facade->destroyBanner();
}

void VxAdAgentDebug::showIntersititialAd(VxAdParame parame) {
    VxAdConfig config = VxAdConfig::ForLocation(adConfigs, parame.location);
    VxUtils::showLog("当前位置服务器插屏的配置：" + config.ToString());
    if (!config.show_intersitial_ad) {
        VxUtils::showLog("当前位置不显示插屏！");
        VxAdTrace::Refused("interstitial", parame.location, "location-off");
        return;
    }
    if (VxUtils* facade = VxUtils::instance.Get()) facade->createNativeIntersitial();
    VxAdTrace::Shown("interstitial", parame.location, kName);
}

void VxAdAgentDebug::showReardVideo(std::optional<RewardVideoCallBack> callback) {
    // The video completes inside this call, so the manager keeps nothing pending for it: a later
    // host result must not pay the same reward a second time. A call without a callback leaves
    // the pending one alone.
    if (callback && VxUtils::adManager) VxUtils::adManager->rewardVideoCallBackObj.reset();
    VxAdTrace::Shown("reward_video", std::nullopt, kName);
    if (callback && callback->onSuccess) callback->onSuccess();
}

Platform::GameObject* VxAdAgentDebug::showNativeIcon(VxAdParame& parame) {
    CreateIcon(parame);
    VxAdTrace::Shown("native_icon", parame.location, kName);
    ClearRefreshTimer(refreshIconTimer);
    int32_t period = VxUtils::getConfigIntValue("native_icon_refresh_time", kDefaultIconPeriod);
    VxUtils::showLog("服务器原生悬浮ICON 配置：#icon_jump_native=" + std::to_string(period));
    if (period <= kMinIconPeriod) {
        VxUtils::showLog("悬浮ICON必须大于3秒，当前默认为15秒刷新");
        period = kDefaultIconPeriod;
    }
    refreshIconTimer = VxTimer::SetInterval(
        static_cast<float>(period),
        [period, parame]() mutable {
            VxUtils::showLog("定时" + std::to_string(period) + "秒刷新ICON！");
            CreateIcon(parame);
            VxAdTrace::Shown("native_icon", parame.location, kName, true);
        },
        -1);
    return nullptr;
}

void VxAdAgentDebug::hideNativeIcon() {
    ClearRefreshTimer(refreshIconTimer);
    if (VxUtils* facade = VxUtils::instance.Get()) facade->destroyNativeIcon();
}

void VxAdAgentDebug::showIntersititialVideoAd() { VxAdTrace::Shown("interstitial_video", std::nullopt, kName); }

void VxAdAgentDebug::showCustomAd(VxAdParame parame) { VxAdTrace::Shown("custom", parame.location, kName); }

}  // namespace Vx
