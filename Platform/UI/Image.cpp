/*
 * Validates the values of image widgets, whether set from code or read from a prefab. The setters
 * quietly correct bad numbers, while Deserialize rejects them with an error message.
 */
#include "Platform/UI/Image.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/UIProperties.h"

namespace Platform {

// NaN compares false with any number, so it is mapped to 0 before the clamp.
void Image::SetFillAmount(float amount) { m_FillAmount = std::isnan(amount) ? 0.f : Math::Clamp01(amount); }

void Image::SetBorder(const Vector4& border) {
    // A border of (4, -2, infinity, 8) becomes (4, 0, 0, 8).
    for (int i = 0; i < 4; ++i) m_Border[i] = std::isfinite(border[i]) ? std::max(0.f, border[i]) : 0.f;
}

bool Image::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    // Both tables list the names in the order of their enums; keep them in step when either
    // changes.
    static constexpr std::array<const char*, 4> kTypes{"Simple", "Sliced", "Tiled", "Filled"};
    static constexpr std::array<const char*, 5> kMethods{"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
    if (!ReadGraphicProperties(properties, error) || !PrefabJson::Read(properties, "sprite", m_Sprite, error) ||
        !UIProperties::ReadEnum(properties, "imageType", kTypes, m_Type, error) ||
        !UIProperties::ReadEnum(properties, "fillMethod", kMethods, m_FillMethod, error) ||
        !PrefabJson::Read(properties, "fillOrigin", m_FillOrigin, error) ||
        !PrefabJson::Read(properties, "fillClockwise", m_FillClockwise, error) ||
        !UIProperties::ReadInRange(properties, "fillAmount", 0.f, 1.f, m_FillAmount, error) ||
        !PrefabJson::Read(properties, "border", m_Border, error)) {
        return false;
    }
    if (m_FillOrigin < 0 || m_FillOrigin > 3) {
        error = "property 'fillOrigin' must be between 0 and 3";
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        // The negated comparison also catches NaN, for which >= is false; infinity needs the
        // second test.
        if (!(m_Border[i] >= 0.f) || !std::isfinite(m_Border[i])) {
            error = "property 'border' must hold 4 numbers of 0 or more (left, bottom, right, top)";
            return false;
        }
    }
    return true;
}

bool RawImage::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    return ReadGraphicProperties(properties, error) && PrefabJson::Read(properties, "texture", m_Texture, error) &&
           PrefabJson::Read(properties, "uvRect", m_UvRect, error);
}

}  // namespace Platform
