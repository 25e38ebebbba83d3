/*
 * Reads bounded numbers and colours from JSON properties. Both readers work on a copy that starts
 * as the caller's value and write it back only after the checks pass, so a failed read leaves
 * `out` as it was.
 */
#include "Platform/UI/UIProperties.h"

#include <sstream>

namespace Platform::UIProperties {

bool ReadInRange(const Json& props, const char* key, float lo, float hi, float& out, std::string& error) {
    float value = out;
    if (!PrefabJson::Read(props, key, value, error)) return false;
    // Both bounds are allowed: with lo 0 and hi 1, 1 passes and 1.5 fails.
    if (value < lo || value > hi) {
        std::ostringstream text;
        text << "property '" << key << "' must be between " << lo << " and " << hi;
        error = text.str();
        return false;
    }
    out = value;
    return true;
}

bool ReadColor(const Json& props, const char* key, Vector4& out, std::string& error) {
    Vector4 value = out;
    if (!PrefabJson::Read(props, key, value, error)) return false;
    for (int i = 0; i < 4; ++i) {
        if (value[i] < 0.f || value[i] > 1.f) {
            error = std::string("property '") + key + "' must hold 4 numbers between 0 and 1 (r, g, b, a)";
            return false;
        }
    }
    out = value;
    return true;
}

}  // namespace Platform::UIProperties
