#pragma once
// The ad agent of the Android host: every request that passes the location switches becomes a
// static host call on the host class (VxConstant::JniClassName) through the agent's own handle,
// placements as the JSON form of a VxAdParame. The rewarded video's result comes back later as
// the host message rewardVideoAdCallBack.
//
// A host call that fails (no handle, no such method, a Java exception) is logged as an error
// naming the method and the reason, and the agent goes on; a failed "showVideo" also fails the
// pending rewarded video, so no caller waits for a result that will never come.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "Platform/Host/JavaClass.h"
#include "vxAdCompent/Scripts/AdAgents/VxAdAgentShared.h"

namespace Vx {

class VxAdAgentNativeAndroid : public VxAdAgentBase {
public:
    /// Its name in the trace's "ad.shown".
    static constexpr const char* kName = "VxAdAgentNativeAndroid";

    /// The host class handle, made by init; null when the class was not found.
    static inline std::shared_ptr<Platform::JavaClass> androidJavaClass;

    /// Makes the host class handle; on failure logs "erro JNI类没有找到！ #msg=" and the reason.
    void init() override;
    /// Writes "ad_location_configs:" and its text to the engine console, reads the switches when
    /// the key is present, and starts the timed interstitial every "interval_time_show_cp"
    /// seconds (an integer) when above 0.
    void initAdConfig() override;
    /// Unless the location's banner is off (then the banner is hidden): "showBanner", refreshed
    /// every "banner_refresh_time" seconds when above 0 by one timer (with "isTimeRefresh" true).
    void showBannerAd(VxAdParame parame) override;
    /// "hideBanner" with one empty text.
    void hideBannerAd() override;
    /// "showInterstitial" unless the location's interstitial is off.
    void showIntersititialAd(VxAdParame parame) override;
    /// "showVideo"; the result arrives as the host message rewardVideoAdCallBack.
    void showReardVideo(std::optional<RewardVideoCallBack> callback) override;
    /// Sets the record's screen size to the current one and clears its parent, then
    /// "showNativeIcon" with its JSON, refreshed every "native_icon_refresh_time" seconds (15
    /// when 3 or less, or absent) by one timer. Returns none.
    Platform::GameObject* showNativeIcon(VxAdParame& parame) override;
    /// "hideNativeIcon".
    void hideNativeIcon() override;
    /// "showFullScreenVideo".
    void showIntersititialVideoAd() override;
    /// No host call; traced as shown.
    void showCustomAd(VxAdParame parame) override;
    void hideCustomAd(int) override {}

    /// Calls the host's static `void method(args...)`; false (logged) when it failed.
    static bool CallHost(const std::string& method, std::initializer_list<Platform::JavaArg> args = {});
};

}  // namespace Vx
