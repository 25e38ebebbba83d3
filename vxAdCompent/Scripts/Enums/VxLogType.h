#pragma once
// The kinds of services log lines.

namespace Vx {

enum class VxLogType { Info = 0, Warn = 1, Error = 2 };

/// "Info", "Warn" or "Error".
inline const char* ToString(VxLogType type) {
    switch (type) {
        case VxLogType::Info:
            return "Info";
        case VxLogType::Warn:
            return "Warn";
        case VxLogType::Error:
            return "Error";
    }
    return "Info";
}

}  // namespace Vx
