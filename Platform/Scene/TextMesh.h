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

    /// Reads "text", "characterSize", "fontSize" (1..500), "color" and "anchor".
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    std::string m_Text;
    float m_CharacterSize = 1.f;
    int m_FontSize = 32;
    Vector4 m_Color{1.f, 1.f, 1.f, 1.f};
    std::string m_Anchor = "MiddleCenter";
};

}  // namespace Platform
