/*
 * Turns host requests into a log line followed by a static Java call picked by name, so these
 * strings must match the host's method names exactly. init makes no host call and waits for no
 * log-in: with ads on it raises the server-init event directly.
 */
#include "vxAdCompent/Scripts/Tools/VxToolNativeAndroid.h"

#include <exception>

#include "vxAdCompent/Scripts/Tools/AndroidJavaClassHelper.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

void VxToolNativeAndroid::init(const nlohmann::ordered_json& configJsonData) {
    if (!VxUtils::openAd) return;
    // An exception derived from std::exception that leaves emitServerInit ends here as an error
    // log, so start-up goes on.
    try {
        VxUtils* facade = VxUtils::instance.Get();
        if (!facade) {
            VxUtils::showLog("erro 初始化安卓端工具类异常！ #msg=没有组件实例", VxLogType::Error);
            return;
        }
        facade->emitServerInit();
    } catch (const std::exception& e) {
        VxUtils::showLog(std::string("erro 初始化安卓端工具类异常！ #msg=") + e.what(), VxLogType::Error);
    }
}

void VxToolNativeAndroid::jumpMoreGame() {
    VxUtils::showLog("点击了更多游戏挂件");
    AndroidJavaClassHelper::CallStatic("showNativeMoreGame");
}

void VxToolNativeAndroid::jumpPravicy() {
    VxUtils::showLog("点击了隐私协议挂件");
    AndroidJavaClassHelper::CallStatic("showPrivacyAgreement");
}

void VxToolNativeAndroid::exitGame() {
    VxUtils::showLog("调用退出游戏功能");
    AndroidJavaClassHelper::CallStatic("gameExit");
}

void VxToolNativeAndroid::showVxRealNameAuthPanel() {
    VxUtils::showLog("调用原生实名制认证弹窗");
    AndroidJavaClassHelper::CallStatic("showRealNameAuthPanel", {std::string()});
}

void VxToolNativeAndroid::vibrateToTime(int32_t time) {
    VxUtils::showLog("震动:" + std::to_string(time) + "毫秒");
    AndroidJavaClassHelper::CallStatic("vibrateToTime", {time});
}

void VxToolNativeAndroid::showGoodReview() {
    VxUtils::showLog("展示好评弹窗");
    AndroidJavaClassHelper::CallStatic("jumpToHp");
}

void VxToolNativeAndroid::ReportLevel(const std::string& levelStatus, int32_t level) {
    VxUtils::showLog("关卡上报：#levelStatus=" + levelStatus + " #level=" + std::to_string(level));
    // The host takes the level first and the status second, the reverse of this method's own
    // parameters.
    AndroidJavaClassHelper::CallStatic("eventLevel", {level, levelStatus});
}

}  // namespace Vx
