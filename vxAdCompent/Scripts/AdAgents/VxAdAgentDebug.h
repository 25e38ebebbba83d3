#pragma once
// The ad agent of the editor and every host other than Android: it draws the ads itself, as the
// facade's native ad views (VxUtils::createNativeBanner and the rest, on VxUtils::instance; with
// no facade nothing is drawn). A rewarded video completes at once. Template ads are logged and
// traced by the manager and not drawn.

#include <cstdint>

#include "vxAdCompent/Scripts/AdAgents/VxAdAgentShared.h"

namespace Vx {

class VxAdAgentDebug : public VxAdAgentBase {
public:
    /// Its name in the trace's "ad.shown".
    static constexpr const char* kName = "VxAdAgentDebug";

    void init() override {}
    /// Reads "ad_location_configs" (absent: no switches and no timed interstitial), then starts
    /// the timed interstitial every "interval_time_show_cp" seconds (a number) when above 0.
    void initAdConfig() override;
    /// Unless the location's banner is off (then the banner is hidden): a fresh banner view,
    /// refreshed every "banner_refresh_time" seconds when above 0 by one timer.
    void showBannerAd(VxAdParame parame) override;
    void hideBannerAd() override;
    /// A fresh interstitial view unless the location's interstitial is off.
    void showIntersititialAd(VxAdParame parame) override;
    /// The success action runs at once; nothing is left pending in the manager.
    void showReardVideo(std::optional<RewardVideoCallBack> callback) override;
    /// A fresh icon view placed by `parame`, refreshed every "native_icon_refresh_time" seconds
    /// (15 when 3 or less, or absent) by one timer. Returns none.
    Platform::GameObject* showNativeIcon(VxAdParame& parame) override;
    void hideNativeIcon() override;
    /// Nothing is drawn; traced as shown.
    void showIntersititialVideoAd() override;
    /// Nothing is drawn; traced as shown.
    void showCustomAd(VxAdParame parame) override;
    void hideCustomAd(int) override {}
};

}  // namespace Vx
