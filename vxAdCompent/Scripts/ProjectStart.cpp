/*
 * Launches the services in Awake and registers the demonstration in Start, to run at the
 * server-init event. The timer callbacks test adManager again, because they fire seconds after it
 * was last checked.
 */
#include "vxAdCompent/Scripts/ProjectStart.h"

#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

void ProjectStart::Awake() { VxUtils::LaunchAdCompent(); }

void ProjectStart::Start() {
    VxUtils::registerServerInitEvent([] {
        if (VxUtils::adManager) VxUtils::adManager->showBannerAd(0);
        // Both timers start at the event, so the rewarded video follows the interstitial request
        // by 4 s.
        VxTimer::SetTimeout(4.f, [] {
            if (VxUtils::adManager) VxUtils::adManager->showIntersititialAd(999999);
        });
        VxTimer::SetTimeout(8.f, [] {
            if (VxUtils::adManager) VxUtils::adManager->showReardVideoAd(std::nullopt);
        });
        VxAdParame parame;
        parame.left = 200.f;
        parame.top = 200.f;
        // The reward callback does nothing, so a claim only stores the flag and removes the views.
        VxUtils::showSidebarWidget(parame, [] {});
    });
}

}  // namespace Vx
