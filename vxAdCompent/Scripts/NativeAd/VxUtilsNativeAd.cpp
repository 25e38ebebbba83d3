#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

NativeBannerAd* VxUtils::createNativeBanner() { return nullptr; }
NativeIntersititialAd* VxUtils::createNativeIntersitial() { return nullptr; }
NativeIconAd* VxUtils::createNativeIcon(VxAdParame&) { return nullptr; }
void VxUtils::destroyBanner() {}
void VxUtils::destroyNativeIcon() {}
void VxUtils::setNodeTransform(Platform::GameObject&, VxAdParame&) {}
bool VxUtils::isShowMoreGamesWidget() { return false; }
void VxUtils::showMoreGamesWidget(VxAdParame*) {}
void VxUtils::hideMoreGamesWidget() {}
void VxUtils::showLoadPageWechatInterstitialAd(const std::string&, std::function<void()> action) {
    if (action) action();
}

}  // namespace Vx
