/*
 * Builds the JNI method descriptor of a call from its boxed arguments and the asked result type,
 * and turns the same arguments into a JSON array, without keeping any state.
 */
#include "Platform/Host/JavaValue.h"

namespace Platform {

std::string_view JavaDescriptor(const JavaArg& arg) {
    // The case numbers are positions in the JavaArg variant, so reordering its alternatives
    // changes the descriptors, and one appended at the end would pass as a float.
    switch (arg.index()) {
        case 0:
            return "Ljava/lang/String;";
        case 1:
            return "I";
        case 2:
            return "J";
        default:
            return "F";
    }
}

std::string_view JavaDescriptor(JavaType type) {
    switch (type) {
        case JavaType::Void:
            return "V";
        case JavaType::Text:
            return "Ljava/lang/String;";
        case JavaType::Int:
            return "I";
        case JavaType::Long:
            return "J";
        case JavaType::Bool:
            return "Z";
        case JavaType::Float:
            return "F";
    }
    return "V";
}

// An int and a text with a Void result give "(ILjava/lang/String;)V".
std::string JavaSignature(std::span<const JavaArg> args, JavaType result) {
    std::string signature = "(";
    for (const JavaArg& arg : args) signature += JavaDescriptor(arg);
    signature += ")";
    signature += JavaDescriptor(result);
    return signature;
}

nlohmann::ordered_json JavaArgsJson(std::span<const JavaArg> args) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const JavaArg& arg : args) std::visit([&](const auto& value) { out.push_back(value); }, arg);
    return out;
}

}  // namespace Platform
