#pragma once
// What both ad agents do alike: clearing a refresh timer by its tag and the timed interstitial.

namespace Vx {

/// Clears the timer `tag` names when it is 0 or more, and sets it to -1.
void ClearRefreshTimer(int& tag);
/// When `period` > 0, an endless timer that every `period` seconds logs "定时调用插屏广告！" and asks
/// the ad manager for an interstitial at 99999 (which meets every rule of the manager).
void StartTimedInterstitial(float period);

}  // namespace Vx
