#pragma once
// The guarded host call: static methods of the Android host class (VxConstant::JniClassName)
// through JNI. Any failure (no JVM, no host class, no such method, a Java exception) writes
// "JNI Call Error" to the engine console as an error and is otherwise ignored; a call with a
// result answers the type's default. The reason goes to the trace ("host.call" with "error").
//
//     AndroidJavaClassHelper::CallStatic("vibrateToTime", {int32_t{200}});
//     std::optional<std::string> config = AndroidJavaClassHelper::CallStatic<std::optional<std::string>>("getLocalConfig");

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "Platform/Host/JavaClass.h"

namespace Vx {

class AndroidJavaClassHelper {
public:
    /// The host class handle, made on first use and kept for the life of the process; null while
    /// it cannot be made (each call tries again until it can).
    static std::shared_ptr<Platform::JavaClass> Instance();
    /// Replaces the handle (null: the next call makes it anew).
    static void SetInstance(std::shared_ptr<Platform::JavaClass> handle);

    /// Calls the host's static `void methodName(args...)`.
    static void CallStatic(const std::string& methodName, std::initializer_list<Platform::JavaArg> args = {});

    /// Calls the host's static method returning T: std::optional<std::string> (none on failure or
    /// a Java null), int32_t, int64_t, bool or float (0 or false on failure).
    template <class T>
    static T CallStatic(const std::string& methodName, std::initializer_list<Platform::JavaArg> args = {}) {
        Platform::JavaResult result = Call(methodName, args, ResultType<T>());
        if (const T* value = std::get_if<T>(&result.value); result.ok && value) return *value;
        return T{};
    }

private:
    template <class T>
    static constexpr Platform::JavaType ResultType() {
        if constexpr (std::is_same_v<T, std::optional<std::string>>)
            return Platform::JavaType::Text;
        else if constexpr (std::is_same_v<T, int32_t>)
            return Platform::JavaType::Int;
        else if constexpr (std::is_same_v<T, int64_t>)
            return Platform::JavaType::Long;
        else if constexpr (std::is_same_v<T, bool>)
            return Platform::JavaType::Bool;
        else if constexpr (std::is_same_v<T, float>)
            return Platform::JavaType::Float;
        else
            static_assert(sizeof(T) == 0, "host calls answer text, int32_t, int64_t, bool or float");
    }
    static Platform::JavaResult Call(const std::string& methodName, std::initializer_list<Platform::JavaArg> args,
                                     Platform::JavaType result);
};

}  // namespace Vx
