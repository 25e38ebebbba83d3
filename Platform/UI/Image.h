#pragma once
// Image widgets: a sprite drawn in the element's rectangle, optionally filled only in part
// (progress bars) or sliced in nine (buttons that stretch and keep their corners), and a raw
// image that shows a whole texture.

#include <string>

#include "Platform/UI/Graphic.h"

namespace Platform {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    /// The sprite's picture asset name (empty: a plain rectangle of the colour).
    const std::string& sprite() const { return m_Sprite; }
    void SetSprite(std::string sprite) { m_Sprite = std::move(sprite); }
    Type type() const { return m_Type; }
    void SetType(Type type) { m_Type = type; }
    FillMethod fillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod method) { m_FillMethod = method; }
    /// Which edge or corner a fill starts from (0: left / bottom / bottom left).
    int fillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin) { m_FillOrigin = origin; }
    bool fillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool value) { m_FillClockwise = value; }
    /// The part of a Filled image that is drawn, 0..1.
    float fillAmount() const { return m_FillAmount; }
    /// Sets the drawn part, clamped to 0..1 (NaN counts as 0).
    void SetFillAmount(float amount);

    /// A Sliced image's border in sprite pixels: left, bottom, right, top. The four corners keep
    /// their size (one sprite pixel is one canvas unit), the edges stretch along their length and
    /// the middle both ways; a rectangle too small for two borders shrinks them in proportion.
    const Vector4& border() const { return m_Border; }
    /// Sets the border; negative or non-finite parts count as 0.
    void SetBorder(const Vector4& border);

    /// Reads the graphic properties and "sprite", "imageType" ("Simple", "Sliced", "Tiled",
    /// "Filled"; not "type", which names the component in a template), "fillMethod" ("Horizontal", "Vertical", "Radial90",
    /// "Radial180", "Radial360"), "fillOrigin" (0..3), "fillClockwise", "fillAmount" (0..1) and "border" (4 numbers, none
    /// negative).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    std::string m_Sprite;
    Type m_Type = Type::Simple;
    FillMethod m_FillMethod = FillMethod::Horizontal;
    int m_FillOrigin = 0;
    bool m_FillClockwise = true;
    float m_FillAmount = 1.f;
    Vector4 m_Border{0.f};
};

class RawImage : public Graphic {
public:
    /// The texture's picture asset name (empty: a plain rectangle of the colour).
    const std::string& texture() const { return m_Texture; }
    void SetTexture(std::string texture) { m_Texture = std::move(texture); }
    /// The part of the texture shown: x, y, width, height in texture fractions.
    const Vector4& uvRect() const { return m_UvRect; }
    void SetUvRect(const Vector4& uv) { m_UvRect = uv; }

    /// Reads the graphic properties and "texture" and "uvRect" (4 numbers).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    std::string m_Texture;
    Vector4 m_UvRect{0.f, 0.f, 1.f, 1.f};
};

}  // namespace Platform
