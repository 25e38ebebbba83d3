#pragma once
// The host tool of Android: every host service is a static call on the host class through
// AndroidJavaClassHelper, so a failing call leaves "JNI Call Error" and the caller goes on.

#include "vxAdCompent/Scripts/Interfaces/VxTool.h"

namespace Vx {

class VxToolNativeAndroid : public VxTool {
public:
    /// With openAd: raises the server-init event at once; a failure logs
    /// "erro 初始化安卓端工具类异常！ #msg=" + its message.
    void init(const nlohmann::ordered_json& configJsonData) override;
    /// Logs "点击了更多游戏挂件"; host "showNativeMoreGame".
    void jumpMoreGame() override;
    /// Logs "点击了隐私协议挂件"; host "showPrivacyAgreement".
    void jumpPravicy() override;
    /// Logs "调用退出游戏功能"; host "gameExit" (the host ends the application).
    void exitGame() override;
    /// Nothing: the callback is never called.
    void getDeviceInfo(nlohmann::ordered_json& jsonData, DeviceInfoCallBack callBack) override {}
    /// Logs "调用原生实名制认证弹窗"; host "showRealNameAuthPanel" with one empty text.
    void showVxRealNameAuthPanel() override;
    /// Logs "震动:<time>毫秒"; host "vibrateToTime" with `time` as a 32-bit integer.
    void vibrateToTime(int32_t time) override;
    /// Logs "展示好评弹窗"; host "jumpToHp".
    void showGoodReview() override;
    /// Nothing: the callback is never called.
    void checkCanSidebar(SidebarCallBack callback) override {}

    /// Logs "关卡上报：#levelStatus=<status> #level=<level>"; host "eventLevel" (level, levelStatus).
    void ReportLevel(const std::string& levelStatus, int32_t level);
    /// Nothing.
    void sendEvent(const std::string& key) {}
};

}  // namespace Vx
