/*
 * Fans a message out to the trace, the console and the log view, each behind its own switch; while
 * the view is off, messages are held for it until commonIsInit is set.
 */
#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

void VxUtils::showLog(const std::string& message, VxLogType logType) {
    if (Platform::Trace::IsOpen()) Platform::Trace::Emit("vx.log", {{"type", ToString(logType)}, {"message", message}});
    if (show_log_to_console) {
        Platform::Log::Write(Platform::LogSource::Services,
                             logType == VxLogType::Info ? Platform::LogLevel::Info : Platform::LogLevel::Error,
                             "[VxCommon]:" + message);
    }
    if (isLogViewOn()) {
        // Held messages go first so the view keeps their order of arrival.
        for (const std::string& held : logArray) printLogsToView(held);
        logArray.clear();
        printLogsToView(message);
        return;
    }
    if (!commonIsInit) logArray.push_back(message);
}

}  // namespace Vx
