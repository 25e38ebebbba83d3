#pragma once
// Template property readers shared by the UI components: names of enumerations, colours,
// values bounded to a range, and references to other elements of the same template.
// Like PrefabJson::Read, an absent key leaves `out` unchanged and succeeds; a bad value sets
// `error` naming the property and returns false.

#include <array>
#include <string>

#include "Platform/Scene/Prefab.h"

namespace Platform {

namespace UIProperties {

/// Reads a string that must be one of `names`; `out` becomes its index.
template <size_t N>
bool ReadEnum(const Json& props, const char* key, const std::array<const char*, N>& names, int& out, std::string& error) {
    std::string text;
    if (!PrefabJson::Read(props, key, text, error)) return false;
    if (props.find(key) == props.end()) return true;
    for (size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            out = static_cast<int>(i);
            return true;
        }
    }
    std::string list;
    for (size_t i = 0; i < N; ++i) list += std::string(i ? ", " : "") + "\"" + names[i] + "\"";
    error = std::string("property '") + key + "' must be one of " + list + " (got \"" + text + "\")";
    return false;
}

/// Reads an enumeration straight into an enum class whose values are 0..N-1 in `names` order.
template <class E, size_t N>
bool ReadEnum(const Json& props, const char* key, const std::array<const char*, N>& names, E& out, std::string& error) {
    int index = static_cast<int>(out);
    if (!ReadEnum(props, key, names, index, error)) return false;
    out = static_cast<E>(index);
    return true;
}

/// Reads a number that must lie in [lo, hi].
bool ReadInRange(const Json& props, const char* key, float lo, float hi, float& out, std::string& error);

/// Reads a colour: an array of 4 numbers (r, g, b, a), each in [0, 1].
bool ReadColor(const Json& props, const char* key, Vector4& out, std::string& error);

}  // namespace UIProperties
}  // namespace Platform
