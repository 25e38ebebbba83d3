/*
 * Gates banner and interstitial requests by per-location switches and runs the repeating timers
 * that ask for ads again. A restart clears the timer held in the caller's tag before it reads the
 * configured period, so a tag names at most one running timer and -1 stands for none. The timed
 * interstitial hands no tag back to its caller.
 */
#include "vxAdCompent/Scripts/AdAgents/VxAdAgentShared.h"

#include "vxAdCompent/Scripts/Tools/VxAdTrace.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {
constexpr int kTimedInterstitialLocation = 99999;
constexpr int32_t kMinIconPeriod = 3;
constexpr int32_t kDefaultIconPeriod = 15;

// An endless timer of `period` seconds that logs "定时N秒刷新<what>！" and runs `reshow`.
int StartRefresh(int32_t period, const char* what, std::function<void()> reshow) {
    // `what` is captured as a bare pointer and must outlive the timer; the callers here pass
    // string literals.
    return VxTimer::SetInterval(
        static_cast<float>(period),
        [period, what, reshow = std::move(reshow)] {
            VxUtils::showLog("定时" + std::to_string(period) + "秒刷新" + what + "！");
            reshow();
        },
        -1);
}
}  // namespace

void ClearRefreshTimer(int& tag) {
    // Tag 0 counts as a live timer, so the test is for negative values; the reset to -1 makes a
    // second call do nothing.
    if (tag < 0) return;
    VxTimer::ClearTimer(tag);
    tag = -1;
}

void StartTimedInterstitial(float period) {
    if (period <= 0.f) return;
    VxTimer::SetInterval(
        period,
        [] {
            VxUtils::showLog("定时调用插屏广告！");
            // The manager is looked up on each tick, not at the start, so a tick without one just
            // logs.
            if (VxUtils::adManager) VxUtils::adManager->showIntersititialAd(kTimedInterstitialLocation);
        },
        -1);
}

bool BannerShownAt(const std::map<int32_t, VxAdConfig>& configs, int32_t location) {
    // A location without an entry gets the default record: it logs #location=-1 and counts as
    // shown.
    VxAdConfig config = VxAdConfig::ForLocation(configs, location);
    VxUtils::showLog("当前位置服务器Banner的配置：" + config.ToString());
    if (config.show_banner_ad) return true;
    VxUtils::showLog("当前位置不显示Banner！");
    VxAdTrace::Refused("banner", location, "location-off");
    return false;
}

bool InterstitialShownAt(const std::map<int32_t, VxAdConfig>& configs, int32_t location) {
    VxAdConfig config = VxAdConfig::ForLocation(configs, location);
    VxUtils::showLog("当前位置服务器插屏的配置：" + config.ToString());
    if (config.show_intersitial_ad) return true;
    VxUtils::showLog("当前位置不显示插屏！");
    VxAdTrace::Refused("interstitial", location, "location-off");
    return false;
}

void RestartBannerRefresh(int& tag, const std::string& label, std::function<void()> reshow) {
    // Clearing first means that a period of 0 or less leaves the refresh off, with the tag at -1.
    ClearRefreshTimer(tag);
    int32_t period = VxUtils::getConfigIntValue("banner_refresh_time", -1);
    VxUtils::showLog(label + std::to_string(period));
    if (period > 0) tag = StartRefresh(period, "Banner", std::move(reshow));
}

void RestartIconRefresh(int& tag, const std::string& label, std::function<void()> reshow) {
    ClearRefreshTimer(tag);
    int32_t period = VxUtils::getConfigIntValue("native_icon_refresh_time", kDefaultIconPeriod);
    VxUtils::showLog(label + std::to_string(period));
    // Unlike the banner, the icon refresh cannot be configured off: -1, 0 and 3 all become 15,
    // while 4 stays 4. The line logged above still shows the configured value.
    if (period <= kMinIconPeriod) {
        VxUtils::showLog("悬浮ICON必须大于3秒，当前默认为15秒刷新");
        period = kDefaultIconPeriod;
    }
    tag = StartRefresh(period, "ICON", std::move(reshow));
}

}  // namespace Vx
