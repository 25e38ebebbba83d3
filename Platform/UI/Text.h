#pragma once
// A text widget: a string drawn in the element's rectangle with a font, size, colour and
// alignment, optionally ringed by an outline. Texts do not catch the pointer unless raycastTarget
// is set.

#include <string>

#include "Platform/UI/Graphic.h"

namespace Platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() : Graphic(false) {}

    const std::string& text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    /// The font asset name; empty draws with the main font.
    const std::string& font() const { return m_Font; }
    void SetFont(std::string font) { m_Font = std::move(font); }
    int fontSize() const { return m_FontSize; }
    /// Sets the size in canvas units, clamped to 1..500.
    void SetFontSize(int size);
    TextAnchor alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment) { m_Alignment = alignment; }

    /// The outline's colour, drawn around the glyphs when both its alpha and the width are above 0.
    const Vector4& outlineColor() const { return m_OutlineColor; }
    void SetOutlineColor(const Vector4& color) { m_OutlineColor = color; }
    /// The outline's width in canvas units (0: none).
    float outlineWidth() const { return m_OutlineWidth; }
    /// Sets the width, clamped to 0..kMaxOutlineWidth (NaN counts as 0).
    void SetOutlineWidth(float width);
    static constexpr float kMaxOutlineWidth = 16.f;

    /// The template name of an alignment ("MiddleCenter").
    static const char* ToString(TextAnchor alignment);

    /// Reads the graphic properties and "text", "font", "fontSize" (1..500), "alignment"
    /// ("UpperLeft" ... "LowerRight"), "outlineColor" (r, g, b, a) and "outlineWidth" (0..16).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    std::string m_Text;
    std::string m_Font;
    int m_FontSize = 14;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    Vector4 m_OutlineColor{0.f, 0.f, 0.f, 1.f};
    float m_OutlineWidth = 0.f;
};

}  // namespace Platform
