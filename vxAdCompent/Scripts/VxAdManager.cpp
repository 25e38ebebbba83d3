/*
 * Takes an ad request through a chain of rules and hands it to the agent of the running host once
 * they pass. A show call first traces the request, then tests rules such as the switch, readiness
 * and the first-show delay; the first that fails is traced by name and ends the request.
 * Interstitials also restart a spacing clock and may wait on a timer. Answers return by two
 * routes: rewardVideoAdCallBack settles the single pending reward callback, and adShowListener
 * records the banner height that the button lift uses.
 */
#include "vxAdCompent/Scripts/VxAdManager.h"

#include <string>

#include "Platform/Scene/Transform.h"
#include "vxAdCompent/Scripts/AdAgents/VxAdAgentDebug.h"
#include "vxAdCompent/Scripts/AdAgents/VxAdAgentNativeAndroid.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VxAdTrace.h"
#include "vxAdCompent/Scripts/Tools/VxClock.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

constexpr float kDefaultBannerHeight = 315.f;
constexpr float kEditorLift = 170.f;
constexpr float kLiftMargin = 10.f;
constexpr const char* kVideoFailText = "激励视频加载失败！";

// Whole seconds from `since` to now (milliseconds truncated).
int64_t SecondsSince(int64_t since) { return (VxClock::NowMilliseconds() - since) / 1000; }

// Switch and Ready for a request of `kind`: false (traced as refused) when either fails.
bool Admitted(const char* kind, std::optional<int32_t> location) {
    // Tested before readiness, so with ads off the trace says "switch" even when the services are
    // not ready either.
    if (!VxUtils::openAd) {
        VxAdTrace::Refused(kind, location, "switch");
        return false;
    }
    if (!VxUtils::checkCommonIsInit()) {
        VxAdTrace::Refused(kind, location, "ready");
        return false;
    }
    return true;
}

bool IsBannerKind(QmAdType type) {
    return type == QmAdType::BANNER || type == QmAdType::NATIVE_BANNER || type == QmAdType::NATIVE_TEMPLATE_BANNER;
}

}  // namespace

VxAdManager::VxAdManager() {
    bannerHeight = kDefaultBannerHeight;
    // The agent starts inside this constructor, before the facade can have stored the new manager
    // in VxUtils::adManager.
    if (VxUtils::openAd) init();
}

void VxAdManager::init() {
    VxUtils::showLog("VxAdManager init!");
    if (PlatUtils::isAndroid())
        adAgent = std::make_unique<VxAdAgentNativeAndroid>();
    else
        adAgent = std::make_unique<VxAdAgentDebug>();
    adAgent->init();
}

void VxAdManager::initAdConfig() {
    if (adAgent) adAgent->initAdConfig();
}

bool VxAdManager::PassesFirstShow(const char* kind, std::optional<int32_t> location) {
    // checkShowAdTime also fails when the services are not ready, so callers test readiness first;
    // otherwise the trace would blame the first-show rule.
    if (checkShowAdTime()) return true;
    VxAdTrace::Refused(kind, location, "first-show");
    return false;
}

bool VxAdManager::checkShowAdTime() {
    if (!VxUtils::checkCommonIsInit()) return false;
    int64_t elapsed = SecondsSince(VxUtils::luanch_time);
    float configured = VxUtils::getConfigFloatValue("first_show_ad_time", 0.f);
    // A missing, zero or negative setting becomes 0, which passes at once. With 30 configured,
    // 29.9 seconds since the start count as 29 and are refused, and 30.0 seconds pass.
    float threshold = configured > 0.f ? configured : 0.f;
    VxUtils::showLog("验证当前广告显示时间：#showAdTime=" + ShortestText(threshold) + " #interval=" + std::to_string(elapsed));
    return threshold <= static_cast<float>(elapsed);
}

bool VxAdManager::checkInsertAdTime() {
    if (!VxUtils::checkCommonIsInit()) return false;
    float configured = VxUtils::getConfigFloatValue("interstitial_show_interval_time", 0.f);
    // Without a positive setting the interval is -1, which even 0 elapsed seconds exceed, so
    // spacing is off.
    float interval = configured > 0.f ? configured : -1.f;
    int64_t elapsed = SecondsSince(_insertLastShowTime);
    VxUtils::showLog("验证当前插屏广告显示时间：#showAdTime=" + ShortestText(interval) + " #interval=" + std::to_string(elapsed));
    // With 60 configured, 59 elapsed seconds refuse and 60 pass. A refusal leaves the clock alone,
    // so repeated requests do not push the next ad further away.
    if (interval > static_cast<float>(elapsed)) return false;
    // Set when the rule passes, not when an ad appears: an interstitial that is delayed, or that
    // the agent fails to show, still uses up the interval.
    _insertLastShowTime = VxClock::NowMilliseconds();
    return true;
}

void VxAdManager::showBannerAd(int location) {
    VxAdTrace::Request("banner", location);
    // Logged before the rules run, so a banner that is then refused still leaves this line.
    if (VxUtils::openAd) VxUtils::showLog("展示Banner广告 #location=" + std::to_string(location));
    if (!Admitted("banner", location)) return;
    if (!PassesFirstShow("banner", location)) return;
    if (adAgent) adAgent->showBannerAd(VxAdParame(location, false));
}

void VxAdManager::hideBannerAd() {
    // Hiding needs the switch and readiness but not the first-show delay; until both hold, the
    // call does nothing.
    if (!VxUtils::openAd || !VxUtils::checkCommonIsInit()) return;
    VxUtils::showLog("隐藏Banner广告");
    if (adAgent) adAgent->hideBannerAd();
}

void VxAdManager::showIntersititialAd(int location) {
    VxAdTrace::Request("interstitial", location);
    if (VxUtils::openAd) VxUtils::showLog("展示插屏广告 #location=" + std::to_string(location));
    if (!Admitted("interstitial", location)) return;
    if (!PassesFirstShow("interstitial", location)) return;
    // Kept after the other rules because passing it restarts the clock: tested earlier, a request
    // then refused by the first-show rule would use up the interval.
    if (!checkInsertAdTime()) {
        VxAdTrace::Refused("interstitial", location, "spacing");
        return;
    }
    VxAdParame parame(location, false);
    float delay = VxUtils::getConfigFloatValue("interstitial_delay_show_time", 0.f);
    if (delay <= 0.f) {
        if (adAgent) adAgent->showIntersititialAd(parame);
        return;
    }
    VxUtils::showLog("延迟：" + ShortestText(delay) + "秒，展示插屏广告 #location=" + std::to_string(location));
    VxAdTrace::Delayed("interstitial", location, delay);
    // The timer reaches the agent through the facade when it fires, never through this object.
    VxTimer::SetTimeout(delay, [parame] {
        // The parameters are held by copy. When the delay ends no rule is tested again, and if the
        // manager or its agent is gone the ad is dropped without a log line.
        if (VxUtils::adManager && VxUtils::adManager->adAgent) VxUtils::adManager->adAgent->showIntersititialAd(parame);
    });
}

void VxAdManager::showIntersitialVideoAd() {
    VxAdTrace::Request("interstitial_video", std::nullopt);
    if (VxUtils::openAd) VxUtils::showLog("展示插屏视频广告");
    if (!Admitted("interstitial_video", std::nullopt)) return;
    if (!PassesFirstShow("interstitial_video", std::nullopt)) return;
    if (adAgent) adAgent->showIntersititialVideoAd();
}

Platform::GameObject* VxAdManager::showNativeIconAd(VxAdParame parame) {
    VxAdTrace::Request("native_icon", parame.location);
    if (!VxUtils::openAd) {
        VxAdTrace::Refused("native_icon", parame.location, "switch");
        return nullptr;
    }
    VxUtils::showLog("展示原生悬浮ICON广告");
    // In the editor the icon shows before the configuration is in and whatever its period.
    if (!PlatUtils::isDebug()) {
        if (!VxUtils::checkCommonIsInit()) {
            VxAdTrace::Refused("native_icon", parame.location, "ready");
            return nullptr;
        }
        if (!PassesFirstShow("native_icon", parame.location)) return nullptr;
        // A missing setting reads as -1, so the icon stays off until the server sends a positive
        // period.
        if (VxUtils::getConfigIntValue("native_icon_refresh_time", -1) <= 0) {
            VxUtils::showLog("服务器未开启原生悬浮ICON");
            VxAdTrace::Refused("native_icon", parame.location, "icon-off");
            return nullptr;
        }
    }
    if (adAgent) adAgent->showNativeIcon(parame);
    return nullptr;
}

void VxAdManager::hideNativeIcon() {
    if (!VxUtils::openAd || !VxUtils::checkCommonIsInit()) return;
    VxUtils::showLog("隐藏原生悬浮ICON广告");
    if (adAgent) adAgent->hideNativeIcon();
}

void VxAdManager::showCustomAd(VxAdParame parame) {
    VxAdTrace::Request("custom", parame.location);
    if (!Admitted("custom", parame.location)) return;
    if (!PassesFirstShow("custom", parame.location)) return;
    VxUtils::showLog("显示原生模版广告: " + std::to_string(parame.location));
    if (adAgent) adAgent->showCustomAd(parame);
}

void VxAdManager::hideCustomAd(int location) {
    if (!VxUtils::openAd || !VxUtils::checkCommonIsInit()) return;
    VxUtils::showLog("隐藏原生模版广告: " + std::to_string(location));
    if (adAgent) adAgent->hideCustomAd(location);
}

void VxAdManager::showReardVideoAd(std::optional<RewardVideoCallBack> callback) {
    VxAdTrace::Request("reward_video", std::nullopt);
    if (!VxUtils::openAd) {
        // Ads-off mode: the reward is granted without an ad.
        VxAdTrace::Refused("reward_video", std::nullopt, "switch");
        if (callback && callback->onSuccess) callback->onSuccess();
        return;
    }
    VxUtils::showLog("展示激励视频广告");
    // Rewarded video has no first-show test; only the switch and readiness can hold it back.
    if (!VxUtils::checkCommonIsInit()) {
        VxAdTrace::Refused("reward_video", std::nullopt, "ready");
        if (callback && callback->onFail) callback->onFail(kVideoFailText);
        return;
    }
    // Stored before the agent starts, so an answer that arrives during showReardVideo finds it. It
    // is copied because the next line moves the callback into the agent.
    if (callback) rewardVideoCallBackObj = callback;
    if (adAgent) adAgent->showReardVideo(std::move(callback));
}

void VxAdManager::rewardVideoAdCallBack(const std::string& result) {
    // The host sends {"code": integer, "msg": text}. Any other text fails the pending video with
    // the text itself, so its caller (a race frozen for the video) always gets an answer.
    Json parsed = Json::parse(result, nullptr, false);
    // Stays empty when the text is not JSON, is not an object or has no integer code; these cases
    // all end in the failure action below.
    std::optional<int32_t> code;
    std::string msg;
    if (!parsed.is_discarded() && parsed.is_object() && parsed.contains("code")) {
        code = ParseInteger<int32_t>(TextForm(parsed["code"]));
        if (parsed.contains("msg")) msg = TextForm(parsed["msg"]);
    }
    if (!code) {
        VxUtils::showLog("rewardVideoAdCallBack 结果格式错误（需要整数code），按失败处理 #result=" + result, VxLogType::Warn);
        msg = result;
    } else {
        VxUtils::showLog("rewardVideoAdCallBack #code=" + std::to_string(*code) + " #msg=" + msg);
    }
    // A second answer to the same video stops here, because the first one emptied the pending
    // callback; a reward is thus granted once.
    if (!rewardVideoCallBackObj) {
        VxUtils::showLog("没有等待结果的激励视频，忽略此结果");
        return;
    }
    // Cleared before the action runs, so a video the action asks for stays pending.
    RewardVideoCallBack pending = std::move(*rewardVideoCallBackObj);
    rewardVideoCallBackObj.reset();
    // Only 1 grants the reward: {"code":1} runs onSuccess, while {"code":0,"msg":"closed"} runs
    // onFail with "closed".
    const bool ok = code && *code == 1;
    VxAdTrace::Reward(ok, msg);
    if (ok) {
        VxUtils::showLog("执行激励视频广告成功回调！");
        if (pending.onSuccess) pending.onSuccess();
    } else {
        VxUtils::showLog("执行激励视频广告失败回调：" + msg);
        if (pending.onFail) pending.onFail(msg);
    }
}

void VxAdManager::adShowListener(QmAdType adType, QmAdStatus qmAdStatus, const std::optional<Json>& jsonData) {
    VxUtils::showLog("AdManager adShowListener #type=" + std::to_string(static_cast<int32_t>(adType)) +
                     " #status=" + std::to_string(static_cast<int32_t>(qmAdStatus)));
    if (!IsBannerKind(adType) || qmAdStatus != QmAdStatus::SHOW_SUCCESS) return;
    // Reset first, so a report without a usable height gives the default and not the height of an
    // earlier banner.
    bannerHeight = kDefaultBannerHeight;
    if (jsonData && jsonData->is_object() && jsonData->contains("height")) {
        const Json& height = (*jsonData)["height"];
        std::optional<float> value =
            height.is_number() ? std::optional<float>(height.get<float>()) : ParseFloat(TextForm(height));
        if (value)
            bannerHeight = *value;
        else
            VxUtils::showLog("adShowListener 的 height 不是数字，使用默认高度 #height=" + JsonText(height), VxLogType::Warn);
    }
    if (isMoveBtnBanner) moveBannerAdButton();
}

void VxAdManager::ShowMoveBtnBanner(int location, Platform::Ref<Platform::GameObject> button) {
    moveButton = std::move(button);
    // The lift is done here once; with the flag down, the report of the banner requested below
    // does not lift the button again.
    isMoveBtnBanner = false;
    VxUtils::showLog("Banner按钮被直接移动上去了");
    moveBannerAdButton();
    showBannerAd(location);
}

void VxAdManager::moveBannerAdButton() {
    isMoveBtnBanner = false;
    // The button may have been destroyed since it was stored; then there is nothing to move.
    Platform::GameObject* button = moveButton.Get();
    if (!button) return;
    // With a banner height of 315 the lift is 325; in the editor it is 170 whatever the banner
    // height.
    float offset = PlatUtils::isDebug() ? kEditorLift : bannerHeight + kLiftMargin;
    bannerHeight = offset;
    Platform::Transform& transform = button->transform();
    Platform::Vector3 position = transform.localPosition();
    // The lift is added to the current position, so a second call raises the button further; no
    // earlier position is kept to go back to.
    position.y += offset;
    transform.SetLocalPosition(position);
}

}  // namespace Vx
