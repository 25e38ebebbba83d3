#pragma once
// The screens' ad requests, all through the services' ad manager (VxUtils::adManager). The
// banner and the interstitials are asked for at location 3; template ads at each screen's own
// locations. Before the services are up (no manager) the requests do nothing, and a rewarded
// video fails at once, so a screen waiting on one never waits for nothing.

#include <functional>
#include <initializer_list>
#include <string>

namespace Zolvex {

class ScreenAds {
public:
    /// The location of every screen's banner and interstitial (VxAdLocation::Skin).
    static constexpr int kScreenLocation = 3;

    /// The banner at location 3.
    static void ShowBanner();
    /// A template ad at each location, with a record carrying only the location.
    static void ShowCustomAds(std::initializer_list<int> locations);
    /// Hides the template ad of each location.
    static void HideCustomAds(std::initializer_list<int> locations);
    /// An interstitial at location 3 when the configuration value "isInterstitial_" + `screenName`
    /// is exactly "true".
    static void ShowInterstitialWhenOn(const std::string& screenName);
    /// A rewarded video: exactly one of the actions runs, when the video's result is in (at once
    /// without the manager, with the reason).
    static void ShowRewardVideo(std::function<void()> onSuccess, std::function<void(const std::string& reason)> onFail);
};

}  // namespace Zolvex
