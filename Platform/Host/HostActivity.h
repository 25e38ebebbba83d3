#pragma once
// The host application's current activity: the object whose system services the game may use
// directly, without a host call. It sits in a static field of the game's bridge class, beside
// the native method through which the host sends host messages.

#include <memory>
#include <string>

#include "Platform/Host/JavaClass.h"

namespace Platform {

class HostActivity {
public:
    static constexpr const char* kHolderClass = "aa.b.c.GameBridge";
    static constexpr const char* kField = "currentActivity";
    /// The declared class of the field.
    static constexpr const char* kClass = "aa.b.c.Activity";

    /// The current activity; null, with `error` saying why, when no JVM runs or there is none.
    static std::shared_ptr<JavaObject> Current(std::string& error);
};

}  // namespace Platform
