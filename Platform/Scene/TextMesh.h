#pragma once
// A text label in the 3D world (rank labels, shield counts); the renderer draws it facing the camera.

#include <string>

#include "Platform/Core/Math.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class TextMesh : public Component {
public:
    const std::string& text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    float characterSize() const { return m_CharacterSize; }
    int fontSize() const { return m_FontSize; }
    const Vector4& color() const { return m_Color; }
    void SetColor(const Vector4& color) { m_Color = color; }
    const std::string& anchor() const { return m_Anchor; }
    /// Highest the label stands on screen, as a fraction of the screen's height (0: no cap; a
    /// nearer label is drawn smaller instead of larger past it).
    float maxScreenHeight() const { return m_MaxScreenHeight; }
    /// Fractions of the screen's height along the top (x) and bottom (y) edge the label keeps out
    /// of, moved vertically clear of them (where the screens show their HUD).
    const Vector2& screenMargins() const { return m_ScreenMargins; }
    /// A plate drawn behind the text, a little larger than it (alpha 0: none).
    const Vector4& backColor() const { return m_BackColor; }

    /// Lists the component in its scene's DrawnComponents while it is enabled and active.
    void OnEnable() override;
    void OnDisable() override;
    /// Reads "text", "characterSize", "fontSize" (1..500), "color", "anchor", "maxScreenHeight"
    /// (0..1), "screenMargins" ([top, bottom], each 0..0.5) and "backColor".
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    std::string m_Text;
    float m_CharacterSize = 1.f;
    int m_FontSize = 32;
    Vector4 m_Color{1.f, 1.f, 1.f, 1.f};
    std::string m_Anchor = "MiddleCenter";
    float m_MaxScreenHeight = 0.f;
    Vector2 m_ScreenMargins{0.f};
    Vector4 m_BackColor{0.f};
};

}  // namespace Platform
