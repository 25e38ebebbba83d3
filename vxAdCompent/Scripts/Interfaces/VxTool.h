#pragma once
// The host tool: the host services that are not ads, one implementation per host
// (VxToolNativeAndroid calls the Android host; VxToolDebug stands in for it in the editor and on
// every other host). The facade makes the tool that fits the host and keeps it in VxUtils::vxTool.

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace Vx {

class VxTool {
public:
    /// Completion of getDeviceInfo: (ok, message).
    using DeviceInfoCallBack = std::function<void(bool ok, const std::string& message)>;
    /// Answer of checkCanSidebar: whether the host offers the sidebar entry.
    using SidebarCallBack = std::function<void(bool canSidebar)>;

    virtual ~VxTool() = default;

    /// Starts the tool with the configuration; ends, now or later, in the facade's emitServerInit().
    virtual void init(const nlohmann::ordered_json& configJsonData) = 0;
    /// Opens the host's more-games page.
    virtual void jumpMoreGame() = 0;
    /// Opens the host's privacy agreement.
    virtual void jumpPravicy() = 0;
    /// Leaves the application.
    virtual void exitGame() = 0;
    /// Adds device information to `jsonData`, then calls `callBack(ok, message)` (some hosts never call it).
    virtual void getDeviceInfo(nlohmann::ordered_json& jsonData, DeviceInfoCallBack callBack) = 0;
    /// Shows the host's real-name verification dialog.
    virtual void showVxRealNameAuthPanel() = 0;
    /// Vibrates for `time` milliseconds.
    virtual void vibrateToTime(int32_t time) = 0;
    /// Opens the store's review page.
    virtual void showGoodReview() = 0;
    /// Answers through `callback` whether the host offers the sidebar entry (some hosts never answer).
    virtual void checkCanSidebar(SidebarCallBack callback) = 0;
};

}  // namespace Vx
