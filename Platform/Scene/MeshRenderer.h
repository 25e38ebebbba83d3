#pragma once
// How an object's mesh is to look: a colour, and optionally a texture and a material by asset
// name. Data only: the renderer reads it. Disabling the component hides the object.

#include <string>

#include "Platform/Core/Math.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class MeshRenderer : public Component {
public:
    /// Colour (r, g, b, a in 0..1), white by default.
    const Vector4& color() const { return m_Color; }
    /// Sets the colour; components are clamped to 0..1.
    void SetColor(const Vector4& color);
    /// Texture asset name, or empty.
    const std::string& texture() const { return m_Texture; }
    void SetTexture(std::string assetName) { m_Texture = std::move(assetName); }
    /// Material asset name, or empty.
    const std::string& material() const { return m_Material; }
    void SetMaterial(std::string assetName) { m_Material = std::move(assetName); }
    /// Additive meshes add their colour times its alpha to what is behind them, unlit (flames,
    /// sparks, flashes: they only brighten, and need no order among themselves).
    bool additive() const { return m_Additive; }

    /// Lists the component in its scene's DrawnComponents while it is enabled and active.
    void OnEnable() override;
    void OnDisable() override;
    /// Reads "color" ([r, g, b] or [r, g, b, a], each 0..1), "texture", "material" and "blend"
    /// ("alpha", the default, or "additive").
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    Vector4 m_Color{1.f};
    std::string m_Texture;
    std::string m_Material;
    bool m_Additive = false;
};

}  // namespace Platform
