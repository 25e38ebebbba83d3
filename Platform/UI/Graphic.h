#pragma once
// The base of every drawn UI widget (images, raw images, texts): a colour and whether the
// widget catches the pointer. A graphic draws and hit-tests inside the rectangle of the
// RectTransform on its object (added on wake when missing), within the nearest canvas above.

#include "Platform/Core/Math.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    const Vector4& color() const { return m_Color; }
    void SetColor(const Vector4& color) { m_Color = color; }
    /// Whether hit tests see this widget.
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool value) { m_RaycastTarget = value; }

    /// The RectTransform on this object, or null.
    RectTransform* rectTransform() const;
    /// The canvas on this object or the nearest one above, or null.
    Canvas* canvas() const;
    /// The colour's alpha times the alpha of the canvas groups above.
    float EffectiveAlpha() const;
    /// Whether a screen point falls on the widget (its rectangle; no canvas or group checks).
    virtual bool Raycast(Vector2 screenPoint) const;

    void Awake() override;

protected:
    explicit Graphic(bool raycastTargetByDefault = true) : m_RaycastTarget(raycastTargetByDefault) {}
    /// Reads "color" (4 numbers in 0..1) and "raycastTarget", the properties every graphic has.
    bool ReadGraphicProperties(const Json& properties, std::string& error);

private:
    Vector4 m_Color{1.f, 1.f, 1.f, 1.f};
    bool m_RaycastTarget;
};

}  // namespace Platform
