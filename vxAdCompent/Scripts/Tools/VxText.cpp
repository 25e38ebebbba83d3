/*
 * Converts between text and numbers, booleans or JSON values. The parsers trim white space and
 * hand the rest to the platform's data parsers, turning a false result into an empty optional. In
 * the other direction TextForm chooses by JSON type, using ShortestText for reals and JsonText for
 * objects and arrays.
 */
#include "vxAdCompent/Scripts/Tools/VxText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Platform/Framework/DataRow.h"

namespace Vx {

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// The result points into the caller's text and is valid only as long as that text is.
std::string_view TrimWhite(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    T value{};
    if (!Platform::ParseDataInt(TrimWhite(text), value)) return std::nullopt;
    return value;
}

// The template is defined in this source, so other sources can link only against the types
// instantiated here; a further type needs its own line.
template std::optional<int32_t> ParseInteger<int32_t>(std::string_view text);
template std::optional<int64_t> ParseInteger<int64_t>(std::string_view text);

std::optional<float> ParseFloat(std::string_view text) {
    float value = 0.f;
    if (!Platform::ParseDataFloat(TrimWhite(text), value)) return std::nullopt;
    return value;
}

std::optional<bool> ParseBoolean(std::string_view text) {
    bool value = false;
    if (!Platform::ParseDataBool(TrimWhite(text), value)) return std::nullopt;
    return value;
}

namespace {
template <class T>
std::string Shortest(T value) {
    char buffer[64];
    // The conversion ignores the locale and writes no terminating zero, so the string is built
    // from the two pointers.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}
}  // namespace

std::string ShortestText(double value) { return Shortest(value); }
std::string ShortestText(float value) { return Shortest(value); }

std::string TextForm(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::string:
            return value.get_ref<const std::string&>();
        case nlohmann::ordered_json::value_t::number_integer:
            return std::to_string(value.get<int64_t>());
        case nlohmann::ordered_json::value_t::number_unsigned:
            return std::to_string(value.get<uint64_t>());
        case nlohmann::ordered_json::value_t::number_float:
            return ShortestText(value.get<double>());
        case nlohmann::ordered_json::value_t::boolean:
            return value.get<bool>() ? "True" : "False";
        case nlohmann::ordered_json::value_t::null:
            return "";
        default:
            return JsonText(value);
    }
}

std::string JsonText(const nlohmann::ordered_json& value) {
    if (value.is_null()) return "";
    // Compact output with non-ASCII characters left unescaped. Invalid UTF-8 becomes the
    // replacement character, where the default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Vx
