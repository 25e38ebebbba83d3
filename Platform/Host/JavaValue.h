#pragma once
// Boxed values crossing into Java: the arguments of a static call and its result.
//
// A call's Java signature follows from its arguments and the asked result type, so a value
// boxed as a 64-bit integer never reaches a method declared with an int: the lookup fails the
// way a wrong argument list fails on the device.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace Platform {

/// One argument: text (java.lang.String), 32-bit integer (int), 64-bit integer (long) or
/// single-precision number (float).
using JavaArg = std::variant<std::string, int32_t, int64_t, float>;

/// The declared result type of a static method.
enum class JavaType { Void, Text, Int, Long, Bool, Float };

/// The result of a static call: `ok` false with `error` saying what went wrong (no such class
/// or method, a Java exception with its text, no running JVM); otherwise the value of the asked
/// type (a Java null text is an empty optional).
struct JavaResult {
    bool ok = false;
    std::string error;
    std::variant<std::monostate, std::optional<std::string>, int32_t, int64_t, bool, float> value;
};

/// The JVM type descriptor of an argument or a result ("I", "J", "F", "Z", "V", "Ljava/lang/String;").
std::string_view JavaDescriptor(const JavaArg& arg);
std::string_view JavaDescriptor(JavaType type);
/// The method descriptor of a call: "(" + argument descriptors + ")" + result descriptor.
std::string JavaSignature(std::span<const JavaArg> args, JavaType result);
/// The arguments as a JSON array (texts as strings, numbers as numbers), for traces and logs.
nlohmann::ordered_json JavaArgsJson(std::span<const JavaArg> args);

}  // namespace Platform
