/*
 * Holds a text widget's settings within their limits. Setters pull an out-of-range number to the
 * nearest limit, while loading from a template reports an error instead: a font size of 600
 * becomes 500 through the setter but fails the load.
 */
#include "Platform/UI/Text.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/UIProperties.h"

namespace Platform {

namespace {
// ToString uses the enum value as an index here, so the order must match TextAnchor.
constexpr std::array<const char*, 9> kAnchors{"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                              "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 500;
}  // namespace

void Text::SetFontSize(int size) { m_FontSize = std::clamp(size, kMinFontSize, kMaxFontSize); }

// NaN needs its own test because std::clamp would hand it back unchanged.
void Text::SetOutlineWidth(float width) { m_OutlineWidth = std::isnan(width) ? 0.f : std::clamp(width, 0.f, kMaxOutlineWidth); }

const char* Text::ToString(TextAnchor alignment) { return kAnchors[static_cast<size_t>(alignment)]; }

bool Text::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    if (!ReadGraphicProperties(properties, error) || !PrefabJson::Read(properties, "text", m_Text, error) ||
        !PrefabJson::Read(properties, "font", m_Font, error) || !PrefabJson::Read(properties, "fontSize", m_FontSize, error) ||
        !UIProperties::ReadEnum(properties, "alignment", kAnchors, m_Alignment, error) ||
        !UIProperties::ReadColor(properties, "outlineColor", m_OutlineColor, error) ||
        !UIProperties::ReadInRange(properties, "outlineWidth", 0.f, kMaxOutlineWidth, m_OutlineWidth, error)) {
        return false;
    }
    // Checked separately, since the plain read of the size sets no limits.
    if (m_FontSize < kMinFontSize || m_FontSize > kMaxFontSize) {
        error = "property 'fontSize' must be between 1 and 500";
        return false;
    }
    return true;
}

}  // namespace Platform
