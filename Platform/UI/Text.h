#pragma once
// A text widget: a string drawn in the element's rectangle with a font, size, colour and
// alignment. Texts do not catch the pointer unless raycastTarget is set.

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

    /// The template name of an alignment ("MiddleCenter").
    static const char* ToString(TextAnchor alignment);

    /// Reads the graphic properties and "text", "font", "fontSize" (1..500) and "alignment"
    /// ("UpperLeft" ... "LowerRight").
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    std::string m_Text;
    std::string m_Font;
    int m_FontSize = 14;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
};

}  // namespace Platform
