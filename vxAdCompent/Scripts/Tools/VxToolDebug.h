#pragma once
// The host tool of the editor and of every host other than Android: it stands in for the host
// services, logging what a host would do, and starts the services through the analytics log-in.

#include <functional>

#include "vxAdCompent/Scripts/Interfaces/VxTool.h"

namespace Vx {

class VxToolDebug : public VxTool {
public:
    /// Completion of the analytics log-in: true when it succeeded.
    using LoginCompletion = std::function<void(bool ok)>;
    /// Stands in for the analytics log-in `init` starts (tests); when unset, `init` runs
    /// VxGameAnalytics::login (in the editor it succeeds at once without a request).
    static inline std::function<void(LoginCompletion)> analyticsLogin;

    /// With openAd: starts the analytics log-in; its completion logs "测试模式拉取配置成功" or
    /// "测试模式拉取配置失败" (Error) and then, either way, raises the server-init event.
    void init(const nlohmann::ordered_json& configJsonData) override;
    /// Logs "点击了更多游戏挂件".
    void jumpMoreGame() override;
    /// Logs "点击了隐私协议挂件".
    void jumpPravicy() override;
    /// Logs "调用退出游戏功能" and asks the running engine to quit: on a desktop no host closes
    /// the application, so the runner ends the run after this frame (the progress is on disk
    /// already, written at its save points).
    void exitGame() override;
    /// Calls back (true, "微信获取设备信息完成") at once; `jsonData` stays as it is.
    void getDeviceInfo(nlohmann::ordered_json& jsonData, DeviceInfoCallBack callBack) override;
    /// Nothing.
    void showVxRealNameAuthPanel() override {}
    /// Nothing.
    void vibrateToTime(int32_t time) override {}
    /// Nothing.
    void showGoodReview() override {}
    /// Answers true at once.
    void checkCanSidebar(SidebarCallBack callback) override;

    /// Logs "关卡上报：#levelStatus=<status> #level=<level>，成功！".
    void ReportLevel(const std::string& levelStatus, int32_t level);
    /// Nothing.
    void sendEvent(const std::string& key) {}
};

}  // namespace Vx
