#pragma once
// What each host's ad agent does with the requests the ad manager lets through.

#include <optional>

#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/Entity/VxAdParame.h"
#include "vxAdCompent/Scripts/Interfaces/RewardVideoCallBack.h"

namespace Vx {

class AdAgent {
public:
    virtual ~AdAgent() = default;

    /// Prepares the agent; called once, right after creation.
    virtual void init() = 0;
    virtual void showBannerAd(VxAdParame parame) = 0;
    /// Hides the banner and stops its refresh.
    virtual void hideBannerAd() = 0;
    virtual void showIntersititialAd(VxAdParame parame) = 0;
    virtual void showReardVideo(std::optional<RewardVideoCallBack> callback) = 0;
    /// Shows the floating icon placed by `parame` (which the agent may change); returns none.
    virtual Platform::GameObject* showNativeIcon(VxAdParame& parame) = 0;
    /// Hides the icon and stops its refresh.
    virtual void hideNativeIcon() = 0;
    virtual void showIntersititialVideoAd() = 0;
    /// Reads the per-location ad configuration once the configuration is final.
    virtual void initAdConfig() = 0;
    virtual void showCustomAd(VxAdParame parame) = 0;
    virtual void hideCustomAd(int location) = 0;
};

}  // namespace Vx
