/*
 * Holds start-up callbacks until the services are ready, then releases them once, and restores the
 * class-wide state for a fresh run. Registration and release meet in two static members:
 * commonIsInit decides whether a callback runs at once or joins serverInitEvents, and
 * emitServerInit sets that flag before draining the list. The quick-game reply handler is separate
 * and uses only connectEvent.
 */
#include "vxAdCompent/Scripts/VxUtils.h"

#include <exception>

#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/Entity/VxCommonConfig.h"
#include "vxAdCompent/Scripts/Interfaces/VxTool.h"
#include "vxAdCompent/Scripts/NativeAd/NativeAdViews.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VxClock.h"
#include "vxAdCompent/Scripts/Tools/VxSettings.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxGameAnalytics.h"

namespace Vx {

void VxUtils::registerServerInitEvent(std::function<void()> action) {
    if (!openAd) return;
    if (!vxTool) {
        showLog("组件未完成基础初始化，不执行回调监听");
        return;
    }
    if (commonIsInit) {
        if (action) action();
        return;
    }
    serverInitEvents.push_back(std::move(action));
}

void VxUtils::emitServerInit() {
    showLog("组件初始化成功！");
    // Set before the handlers run, so a handler that registers another callback gets it run at
    // once instead of queued in a list already drained.
    commonIsInit = true;
    // Draining into a local list keeps the loop valid if a handler touches serverInitEvents, and a
    // second emit finds nothing left to repeat.
    std::vector<std::function<void()>> handlers = std::move(serverInitEvents);
    serverInitEvents.clear();
    privacyPanelCloseEvents.clear();
    // A failing handler is logged; the ones after it still run.
    for (auto& handler : handlers) {
        if (!handler) continue;
        try {
            handler();
        } catch (const std::exception& e) {
            showLog(std::string("组件初始化回调异常 #msg=") + e.what(), VxLogType::Error);
        } catch (...) {
            showLog("组件初始化回调异常", VxLogType::Error);
        }
    }
}

bool VxUtils::checkCommonIsInit() {
    if (!commonIsInit) showLog("组件未初始化成功！");
    return commonIsInit;
}

void VxUtils::kyxConnectCall(const std::string& result) {
    // With exceptions turned off, malformed text yields a discarded value, which counts as failure
    // below.
    Json parsed = Json::parse(result, nullptr, false);
    // The checks short-circuit in this order, so "code" is read only from an object that has it:
    // {"code":0} gives true, while {"code":5}, {} and [] give false.
    bool ok = !parsed.is_discarded() && parsed.is_object() && parsed.contains("code") &&
              ParseInteger<int32_t>(TextForm(parsed["code"])) == 0;
    if (connectEvent) connectEvent(ok, result);
    connectEvent = nullptr;
}

void VxUtils::ResetForTests() {
    openAd = true;
    instance.Reset();
    adManager.reset();
    vxTool.reset();
    config.reset();
    configJsonData.reset();
    commonIsInit = false;
    luanch_time = 0;
    serverInitEvents.clear();
    onShowDate.reset();
    connectEvent = nullptr;
    moreGameWidget.Reset();
    show_log_to_console = VX_SHOW_LOG_TO_CONSOLE;
    is_show_log_view = false;
    logArray.clear();
    ResetLogViewForTests();
    VxTimer::ResetForTests();
    VxSettings::ResetForTests();
    NativeIntersititialAd::ResetForTests();
    VxClock::ResetForTests();
    VxGameAnalytics::ResetForTests();
    PlatUtils::SetHost(VxHost::Editor);
    PlatUtils::native_channel.clear();
}

}  // namespace Vx
