/*
 * Sends static calls to the Android host class through one shared handle and turns failures into a
 * result and a log line. Both public CallStatic forms end in Call, which obtains the handle
 * through MakeInstance.
 */
#include "vxAdCompent/Scripts/Tools/AndroidJavaClassHelper.h"

#include "Platform/Core/Log.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"

namespace Vx {

namespace {

std::shared_ptr<Platform::JavaClass> g_Instance;

std::shared_ptr<Platform::JavaClass> MakeInstance(std::string& error) {
    // Only a handle that was found is kept; after a failure it stays null and the next call
    // searches again.
    if (!g_Instance) g_Instance = Platform::JavaClass::Find(VxConstant::JniClassName, error);
    return g_Instance;
}

}  // namespace

std::shared_ptr<Platform::JavaClass> AndroidJavaClassHelper::Instance() {
    std::string error;
    return MakeInstance(error);
}

void AndroidJavaClassHelper::SetInstance(std::shared_ptr<Platform::JavaClass> handle) { g_Instance = std::move(handle); }

void AndroidJavaClassHelper::CallStatic(const std::string& methodName, std::initializer_list<Platform::JavaArg> args) {
    Call(methodName, args, Platform::JavaType::Void);
}

Platform::JavaResult AndroidJavaClassHelper::Call(const std::string& methodName, std::initializer_list<Platform::JavaArg> args,
                                                  Platform::JavaType result) {
    Platform::JavaResult out;
    std::span<const Platform::JavaArg> argSpan(args.begin(), args.size());
    // The search writes its reason straight into the result, so a missing class already yields a
    // failed answer with its error text.
    if (std::shared_ptr<Platform::JavaClass> host = MakeInstance(out.error)) {
        out = host->CallStatic(methodName, argSpan, result);
    } else {
        // No call reaches the class on this path, so the attempt is traced here with its arguments
        // and reason.
        Platform::TraceHostCall(methodName, argSpan, out.error);
    }
    if (!out.ok) Platform::Log::Error("JNI Call Error", Platform::LogSource::Services);
    return out;
}

}  // namespace Vx
