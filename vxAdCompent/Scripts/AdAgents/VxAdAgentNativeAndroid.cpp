/*
 * Turns ad requests into static calls on one Java class and traces an ad as shown only when its
 * call succeeded, except the custom ad, which makes no call. init must run before the first
 * request, because CallHost fails while the shared handle is null. Banner and icon requests send
 * JSON and restart their refresh timer, whose ticks go through the same helpers as the first show.
 */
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

std::string ParameJson(const VxAdParame& parame) { return JsonText(parame.ToJson()); }

// Builds a new record from the location and the refresh flag alone, so no other field of the
// caller's request reaches the host.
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
    // This check must precede the dereference below: the handle stays null until init succeeds,
    // and a timer tick can also arrive here.
    if (!androidJavaClass) {
        VxUtils::showLog("erro 原生广告接口调用失败 #method=" + method + " #msg=JNI类没有找到", VxLogType::Error);
        return false;
    }
    Platform::JavaResult result = androidJavaClass->CallStatic(method, args, Platform::JavaType::Void);
    // The failure is logged here, so callers need only the returned flag to decide whether to
    // trace.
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
    // A missing key leaves the map empty but does not end the method, so the timed interstitial
    // below is still configured.
    if (!JsonText(entries).empty()) adConfigs = VxAdConfig::ReadLocationConfigs(entries);
    // The setting is read as an integer and then widened: 30 becomes 30.0f, and a missing key
    // gives -1.0f, which starts no timer.
    StartTimedInterstitial(static_cast<float>(VxUtils::getConfigIntValue("interval_time_show_cp", -1)));
}

void VxAdAgentNativeAndroid::showBannerAd(VxAdParame parame) {
    if (!BannerShownAt(adConfigs, parame.location)) {
        hideBannerAd();
        return;
    }
    ShowBanner(parame.location, false);
    // The timer is restarted even if the first host call failed, so a later tick can still bring
    // the banner up.
    RestartBannerRefresh(refreshBannerTimer, "服务器Banner 配置：#refreshBannerTime",
                         [location = parame.location] { ShowBanner(location, true); });
}

void VxAdAgentNativeAndroid::hideBannerAd() {
    // The timer goes first and regardless of the host's answer, so no tick can show the banner
    // again after a hide.
    ClearRefreshTimer(refreshBannerTimer);
    // The braces hold one empty string, which is not the same as an empty list: the host method is
    // called with one argument.
    CallHost("hideBanner", {std::string()});
}

void VxAdAgentNativeAndroid::showIntersititialAd(VxAdParame parame) {
    if (!InterstitialShownAt(adConfigs, parame.location)) return;
    if (CallHost("showInterstitial")) VxAdTrace::Shown("interstitial", parame.location, kName);
}

void VxAdAgentNativeAndroid::showReardVideo(std::optional<RewardVideoCallBack> callback) {
    if (CallHost("showVideo")) {
        VxAdTrace::Shown("reward_video", std::nullopt, kName);
        return;
    }
    // The host will send no result: the pending video fails now.
    Json failure = {{"code", 0}, {"msg", "激励视频加载失败！"}};
    // Failure takes the same manager entry as a real host result, with code 0, so the pending
    // video is settled in one place.
    if (VxUtils::adManager) VxUtils::adManager->rewardVideoAdCallBack(JsonText(failure));
}

Platform::GameObject* VxAdAgentNativeAndroid::showNativeIcon(VxAdParame& parame) {
    Platform::Vector2 screen = Platform::Engine::ScreenSize();
    // parame is a reference, so the caller sees these changes. The casts drop any fraction: a
    // width of 1080.5 is sent as 1080.
    parame.winSizeWidth = static_cast<int32_t>(screen.x);
    parame.winSizeHeight = static_cast<int32_t>(screen.y);
    parame.parent.Reset();
    ShowIcon(parame, false);
    // The copy is captured after the fields above are set, so each refresh sends the same screen
    // size and holds no parent.
    RestartIconRefresh(refreshIconTimer,
                       "服务器原生悬浮ICON 配置：#native_icon_refresh_time=", [parame] { ShowIcon(parame, true); });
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
