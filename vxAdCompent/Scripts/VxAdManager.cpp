#include "vxAdCompent/Scripts/VxAdManager.h"

#include <string>

#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

VxAdManager::VxAdManager() {
    bannerHeight = 315.f;
    if (VxUtils::openAd) init();
}

void VxAdManager::init() { VxUtils::showLog("VxAdManager init!"); }

void VxAdManager::initAdConfig() {}

void VxAdManager::showBannerAd(int location) {
    if (!VxUtils::openAd) return;
    VxUtils::showLog("展示Banner广告 #location=" + std::to_string(location));
    if (!VxUtils::checkCommonIsInit()) return;
}

void VxAdManager::showIntersititialAd(int location) {
    if (!VxUtils::openAd) return;
    VxUtils::showLog("展示插屏广告 #location=" + std::to_string(location));
    if (!VxUtils::checkCommonIsInit()) return;
}

void VxAdManager::hideBannerAd() {}
void VxAdManager::showIntersitialVideoAd() {}
Platform::GameObject* VxAdManager::showNativeIconAd(VxAdParame) { return nullptr; }
void VxAdManager::hideNativeIcon() {}
void VxAdManager::showCustomAd(VxAdParame) {}
void VxAdManager::hideCustomAd(int) {}
void VxAdManager::rewardVideoAdCallBack(const std::string&) {}
void VxAdManager::adShowListener(QmAdType, QmAdStatus, const std::optional<nlohmann::ordered_json>&) {}
void VxAdManager::ShowMoveBtnBanner(int, Platform::Ref<Platform::GameObject>) {}
bool VxAdManager::checkShowAdTime() { return true; }
bool VxAdManager::checkInsertAdTime() { return true; }
void VxAdManager::moveBannerAdButton() {}

void VxAdManager::showReardVideoAd(std::optional<RewardVideoCallBack> callback) {
    if (!VxUtils::openAd) {
        if (callback && callback->onSuccess) callback->onSuccess();
        return;
    }
    VxUtils::showLog("展示激励视频广告");
    if (!VxUtils::checkCommonIsInit()) {
        if (callback && callback->onFail) callback->onFail("激励视频加载失败！");
        return;
    }
    if (callback) rewardVideoCallBackObj = std::move(callback);
}

}  // namespace Vx
