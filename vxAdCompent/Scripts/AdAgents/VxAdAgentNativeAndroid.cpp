#include "vxAdCompent/Scripts/AdAgents/VxAdAgentNativeAndroid.h"

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "vxAdCompent/Scripts/AdAgents/VxAdAgentShared.h"
#include "vxAdCompent/Scripts/Tools/VxAdTrace.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

constexpr int kMinIconPeriod = 3;
constexpr int kDefaultIconPeriod = 15;

std::string ParameJson(const VxAdParame& parame) { return JsonText(parame.ToJson()); }

void ShowBanner(int32_t location, bool isTimeRefresh) {
    if (VxAdAgentNativeAndroid::CallHost("showBanner", {ParameJson(VxAdParame(location, isTimeRefresh))}))
        VxAdTrace::Shown("banner", location, VxAdAgentNativeAndroid::kName, isTimeRefresh);
}

void ShowIcon(const VxAdParame& parame, bool refresh) {
    if (VxAdAgentNativeAndroid::CallHost("showNativeIcon", {ParameJson(parame)}))
        VxAdTrace::Shown("native_icon", parame.location, VxAdAgentNativeAndroid::kName, refresh);
}

}  // namespace

bool VxAdAgentNativeAndroid::CallHost(const std::string& method, std::initializer_list<Platform::JavaArg> args) {
    if (!androidJavaClass) {
        VxUtils::showLog("erro 原生广告接口调用失败 #method=" + method + " #msg=JNI类没有找到", VxLogType::Error);
        return false;
    }
    Platform::JavaResult result = androidJavaClass->CallStatic(method, args, Platform::JavaType::Void);
    if (!result.ok) VxUtils::showLog("erro 原生广告接口调用失败 #method=" + method + " #msg=" + result.error, VxLogType::Error);
    return result.ok;
}

void VxAdAgentNativeAndroid::init() {
    std::string error;
    androidJavaClass = Platform::JavaClass::Find(VxConstant::JniClassName, error);
    if (!androidJavaClass) VxUtils::showLog("erro JNI类没有找到！ #msg=" + error);
}

void VxAdAgentNativeAndroid::initAdConfig() {
    adConfigs.clear();
    Json entries = VxUtils::getConfigJsonArryValue("ad_location_configs");
    Platform::Log::Info("ad_location_configs:" + VxUtils::getConfigStrValue("ad_location_configs", "no value"),
                        Platform::LogSource::Services);
    if (!JsonText(entries).empty()) adConfigs = VxAdConfig::ReadLocationConfigs(entries);
    StartTimedInterstitial(static_cast<float>(VxUtils::getConfigIntValue("interval_time_show_cp", -1)));
}

void VxAdAgentNativeAndroid::showBannerAd(VxAdParame parame) {
    VxAdConfig config = VxAdConfig::ForLocation(adConfigs, parame.location);
    VxUtils::showLog("当前位置服务器Banner的配置：" + config.ToString());
    if (!config.show_banner_ad) {
        VxUtils::showLog("当前位置不显示Banner！");
        VxAdTrace::Refused("banner", parame.location, "location-off");
        hideBannerAd();
        return;
    }
    ShowBanner(parame.location, false);
    ClearRefreshTimer(refreshBannerTimer);
    int32_t period = VxUtils::getConfigIntValue("banner_refresh_time", -1);
    VxUtils::showLog("服务器Banner 配置：#refreshBannerTime" + std::to_string(period));
    if (period <= 0) return;
    refreshBannerTimer = VxTimer::SetInterval(
        static_cast<float>(period),
        [period, location = parame.location] {
            VxUtils::showLog("定时" + std::to_string(period) + "秒刷新Banner！");
            ShowBanner(location, true);
        },
        -1);
}

void VxAdAgentNativeAndroid::hideBannerAd() {
    ClearRefreshTimer(refreshBannerTimer);
    CallHost("hideBanner", {std::string()});
}

void VxAdAgentNativeAndroid::showIntersititialAd(VxAdParame parame) {
    VxAdConfig config = VxAdConfig::ForLocation(adConfigs, parame.location);
    VxUtils::showLog("当前位置服务器插屏的配置：" + config.ToString());
    if (!config.show_intersitial_ad) {
        VxUtils::showLog("当前位置不显示插屏！");
        VxAdTrace::Refused("interstitial", parame.location, "location-off");
        return;
    }
    if (CallHost("showInterstitial")) VxAdTrace::Shown("interstitial", parame.location, kName);
}

void VxAdAgentNativeAndroid::showReardVideo(std::optional<RewardVideoCallBack> callback) {
    if (CallHost("showVideo")) {
        VxAdTrace::Shown("reward_video", std::nullopt, kName);
        return;
    }
    // The host will send no result: the pending video fails now.
    Json failure = {{"code", 0}, {"msg", "激励视频加载失败！"}};
    if (VxUtils::adManager) VxUtils::adManager->rewardVideoAdCallBack(JsonText(failure));
}

Platform::GameObject* VxAdAgentNativeAndroid::showNativeIcon(VxAdParame& parame) {
    Platform::Vector2 screen = Platform::Engine::ScreenSize();
    parame.winSizeWidth = static_cast<int32_t>(screen.x);
    parame.winSizeHeight = static_cast<int32_t>(screen.y);
    parame.parent.Reset();
    ShowIcon(parame, false);
    ClearRefreshTimer(refreshIconTimer);
    int32_t period = VxUtils::getConfigIntValue("native_icon_refresh_time", kDefaultIconPeriod);
    VxUtils::showLog("服务器原生悬浮ICON 配置：#native_icon_refresh_time=" + std::to_string(period));
    if (period <= kMinIconPeriod) {
        VxUtils::showLog("悬浮ICON必须大于3秒，当前默认为15秒刷新");
        period = kDefaultIconPeriod;
    }
    refreshIconTimer = VxTimer::SetInterval(
        static_cast<float>(period),
        [period, parame] {
            VxUtils::showLog("定时" + std::to_string(period) + "秒刷新ICON！");
            ShowIcon(parame, true);
        },
        -1);
    return nullptr;
}

void VxAdAgentNativeAndroid::hideNativeIcon() {
    ClearRefreshTimer(refreshIconTimer);
    CallHost("hideNativeIcon");
}

void VxAdAgentNativeAndroid::showIntersititialVideoAd() {
    if (CallHost("showFullScreenVideo")) VxAdTrace::Shown("interstitial_video", std::nullopt, kName);
}

void VxAdAgentNativeAndroid::showCustomAd(VxAdParame parame) { VxAdTrace::Shown("custom", parame.location, kName); }

}  // namespace Vx
