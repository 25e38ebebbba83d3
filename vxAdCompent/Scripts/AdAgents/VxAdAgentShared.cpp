#include "vxAdCompent/Scripts/AdAgents/VxAdAgentShared.h"

#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {
constexpr int kTimedInterstitialLocation = 99999;
}

void ClearRefreshTimer(int& tag) {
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
            if (VxUtils::adManager) VxUtils::adManager->showIntersititialAd(kTimedInterstitialLocation);
        },
        -1);
}

}  // namespace Vx
