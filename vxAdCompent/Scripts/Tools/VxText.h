#pragma once
// Numbers, booleans and JSON values to and from text by fixed rules, the same under every locale:
// the forms configuration values and stored values are read in.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Vx {

/// Surrounding white space (space, tab, line breaks) removed.
std::string_view TrimWhite(std::string_view text);

/// A decimal integer of type T (int32_t or int64_t): optional white space, an optional sign,
/// digits, optional white space. None when the text has another form or the value is outside T.
template <class T>
std::optional<T> ParseInteger(std::string_view text);

/// A decimal number with '.' as decimal point and an optional exponent ("30", "-0.5", "1e3"),
/// surrounded by optional white space. None for other forms, including "inf", "nan" and ','.
std::optional<float> ParseFloat(std::string_view text);

/// "true" or "false" in any letter case, surrounded by optional white space; none otherwise.
std::optional<bool> ParseBoolean(std::string_view text);

/// The shortest decimal text that reads back as `value`: "30" for 30.0, "0.5", "1e+20".
std::string ShortestText(double value);
std::string ShortestText(float value);

/// The text form of a JSON value: a string unchanged, an integer in decimal, a real number in
/// its shortest form ("30" for 30.0), a boolean "True" or "False", null empty; an object or an
/// array its JSON text (they are read with the JSON getter).
std::string TextForm(const nlohmann::ordered_json& value);

/// The JSON text of a value; a null value (the empty JSON value) gives empty text.
std::string JsonText(const nlohmann::ordered_json& value);

}  // namespace Vx
