#pragma once
// What both ad agents do alike: the per-location switches, the banner and icon refresh timers and
// the timed interstitial. Only the log labels that differ between the agents are passed in.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "vxAdCompent/Scripts/Entity/VxAdConfig.h"
#include "vxAdCompent/Scripts/Interfaces/AdAgent.h"

namespace Vx {

/// The state both agents keep.
class VxAdAgentBase : public AdAgent {
public:
    /// Location → switches; empty before initAdConfig (every location shows both kinds).
    std::map<int32_t, VxAdConfig> adConfigs;
    /// Tag of the banner refresh timer; -1 none.
    int refreshBannerTimer = -1;
    /// Tag of the icon refresh timer; -1 none.
    int refreshIconTimer = -1;
};

/// Clears the timer `tag` names when it is 0 or more, and sets it to -1.
void ClearRefreshTimer(int& tag);
/// When `period` > 0, an endless timer that every `period` seconds logs "定时调用插屏广告！" and asks
/// the ad manager for an interstitial at 99999 (which meets every rule of the manager).
void StartTimedInterstitial(float period);

/// The banner switch of `location`, logged; a switched-off location is logged and traced as refused.
bool BannerShownAt(const std::map<int32_t, VxAdConfig>& configs, int32_t location);
/// The interstitial switch of `location`, logged; a switched-off location is logged and traced as refused.
bool InterstitialShownAt(const std::map<int32_t, VxAdConfig>& configs, int32_t location);

/// Replaces the banner refresh timer `tag`: "banner_refresh_time" logged after `label`; when it is
/// above 0, every that many seconds "定时N秒刷新Banner！" and `reshow`.
void RestartBannerRefresh(int& tag, const std::string& label, std::function<void()> reshow);
/// Replaces the icon refresh timer `tag`: "native_icon_refresh_time" (default 15) logged after
/// `label`, 15 when it is 3 or less; every that many seconds "定时N秒刷新ICON！" and `reshow`.
void RestartIconRefresh(int& tag, const std::string& label, std::function<void()> reshow);

}  // namespace Vx
