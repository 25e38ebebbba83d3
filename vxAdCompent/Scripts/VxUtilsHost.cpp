// The facade's operations that forward to the host tool or the host.

#include <cmath>

#include "Platform/Core/Log.h"
#include "Platform/Host/DeviceInfo.h"
#include "Platform/Host/HostActivity.h"
#include "vxAdCompent/Scripts/Interfaces/VxTool.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {
constexpr const char* kReviewCountKey = "levelComplateCount";
constexpr const char* kReviewShownKey = "can_show_good_review";

// Ads-off mode makes no host calls: the vibrator service of the host's current activity vibrates
// directly. A failure is the engine console's "JNI Call Error", like a failed host call.
void VibrateThroughActivity(int64_t milliseconds) {
    // Each host call runs only if the one before gave an object, so a missing activity, a missing
    // vibrator and a failed vibrate all leave done false and give the same single log line.
    std::string error;
    std::shared_ptr<Platform::JavaObject> activity = Platform::HostActivity::Current(error);
    std::shared_ptr<Platform::JavaObject> vibrator =
        activity ? activity->CallObject("getSystemService", {std::string("vibrator")}, "java.lang.Object", error) : nullptr;
    bool done = vibrator && vibrator->Call("vibrate", {milliseconds}, Platform::JavaType::Void).ok;
    if (!done) Platform::Log::Error("JNI Call Error", Platform::LogSource::Services);
}

}  // namespace

void VxUtils::exitGame() {
    // The ads-off launch also sets vxTool, so the openAd test, not the pointer, keeps this call
    // off the host in that mode.
    if (openAd && vxTool) vxTool->exitGame();
}

void VxUtils::showVxRealNameAuthPanel() {
    if (!openAd) return;
    if (PlatUtils::isAndroid()) {
        // Only a negative value hides the panel: -1 stops here, while 0, 1 or a missing or
        // unreadable key (read as 0) go on to the host tool.
        if (getConfigIntValue("vx_game_real_name", 0) < 0) {
            showLog("服务器配置不显示实名弹窗！");
            return;
        }
        if (vxTool) {
            vxTool->showVxRealNameAuthPanel();
            return;
        }
    }
    showLog("当前平台不显示实名弹窗！");
}

void VxUtils::Vibrate(int64_t milliseconds) {
    if (openAd) {
        // The host takes an int: longer times wrap as a 32-bit conversion does.
        if (vxTool) vxTool->vibrateToTime(static_cast<int32_t>(milliseconds));
        return;
    }
    if (PlatUtils::isAndroid()) VibrateThroughActivity(milliseconds);
}

// Asking uses up the answer: the marker is stored before true is returned, so later calls find it
// and give false. With an interval of 5, a count of 4 gives false and a count of 5 gives true
// once. A missing interval reads as -1, which switches the prompt off.
bool VxUtils::isShowGoodReview() {
    if (!openAd || !PlatUtils::isAndroid()) return false;
    int32_t interval = getConfigIntValue("show_good_review_interval", -1);
    if (interval <= 0) return false;
    int32_t count = VXLocalStorage::getIntItem(kReviewCountKey, 0);
    bool shown = !VXLocalStorage::getStringItem(kReviewShownKey, "").empty();
    if (count < interval || shown) return false;
    VXLocalStorage::setStringItem(kReviewShownKey, "show_good_review");
    return true;
}

void VxUtils::GoToAppShopGoodReview() {
    if (openAd && PlatUtils::isAndroid() && vxTool) vxTool->showGoodReview();
}

float VxUtils::GetSystemTotalMemorySize() {
    // Dividing by 1024.0 keeps the fraction, and scaling by 100 around the rounding leaves two
    // decimals: 5800 MB is about 5.664, scaled to 566.4, rounded to 566, returned as 5.66.
    double gigabytes = Platform::DeviceInfo::SystemMemoryMegabytes() / 1024.0;
    return static_cast<float>(std::round(gigabytes * 100.0) / 100.0);
}

void VxUtils::onShowCallBack(const std::string& result) {
    showLog("onShowCallBack result：" + result);
    Json parsed = Json::parse(result, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        onShowDate = std::move(parsed);
        return;
    }
    showLog("onShowCallBack 内容不是JSON对象，已忽略 #text=" + result, VxLogType::Warn);
    // Clearing here keeps an earlier result from passing for the answer to this callback.
    onShowDate.reset();
}

void VxUtils::rewardVideoAdCallBack(const std::string& result) {
    showLog("rewardVideoAdCallBack result：" + result);
    if (adManager) adManager->rewardVideoAdCallBack(result);
}

}  // namespace Vx
