/*
 * Answers host requests in place: callbacks of the device-info and sidebar calls run before the
 * call returns, so callers must be ready for an immediate answer. init is the one path that may
 * finish later, because it hands a completion to the log-in and the server-init event is raised
 * from there.
 */
#include "vxAdCompent/Scripts/Tools/VxToolDebug.h"

#include "Platform/Core/Engine.h"
#include "vxAdCompent/Scripts/VxGameAnalytics.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

void VxToolDebug::init(const nlohmann::ordered_json& configJsonData) {
    if (!VxUtils::openAd) return;
    LoginCompletion completion = [](bool ok) {
        if (ok)
            VxUtils::showLog("测试模式拉取配置成功");
        else
            VxUtils::showLog("测试模式拉取配置失败", VxLogType::Error);
        // Looked up when the log-in ends, not captured at the start, since the facade may be gone
        // by then; without one no event is raised.
        if (VxUtils* facade = VxUtils::instance.Get()) facade->emitServerInit();
    };
    if (analyticsLogin)
        analyticsLogin(std::move(completion));
    else
        VxGameAnalytics::login([completion](bool ok, const std::string&) { completion(ok); });
}

void VxToolDebug::jumpMoreGame() { VxUtils::showLog("点击了更多游戏挂件"); }

void VxToolDebug::jumpPravicy() { VxUtils::showLog("点击了隐私协议挂件"); }

void VxToolDebug::exitGame() {
    VxUtils::showLog("调用退出游戏功能");
    if (Platform::Engine* engine = Platform::Engine::Current()) engine->RequestQuit();
}

void VxToolDebug::getDeviceInfo(nlohmann::ordered_json& jsonData, DeviceInfoCallBack callBack) {
    if (callBack) callBack(true, "微信获取设备信息完成");
}

void VxToolDebug::checkCanSidebar(SidebarCallBack callback) {
    if (callback) callback(true);
}

void VxToolDebug::ReportLevel(const std::string& levelStatus, int32_t level) {
    VxUtils::showLog("关卡上报：#levelStatus=" + levelStatus + " #level=" + std::to_string(level) + "，成功！");
}

}  // namespace Vx
