#pragma once
// Scales a root canvas to the screen. With ScaleWithScreenSize the canvas keeps a reference
// resolution: the factor is the screen's ratio to it in width, in height, or a blend of the
// two on a log scale (matchWidthOrHeight 0 = width, 1 = height). With ConstantPixelSize
// the factor is a fixed scaleFactor. A scaler on a nested canvas has no effect.

#include <memory>
#include <string>

#include "Platform/Core/Math.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode() const { return m_Mode; }
    void SetUiScaleMode(ScaleMode mode);
    const Vector2& referenceResolution() const { return m_ReferenceResolution; }
    /// Sets the reference resolution; sizes at or below zero are ignored.
    void SetReferenceResolution(Vector2 resolution);
    float matchWidthOrHeight() const { return m_Match; }
    /// Sets the width/height blend, clamped to 0..1.
    void SetMatchWidthOrHeight(float match);
    float scaleFactor() const { return m_ScaleFactor; }
    /// Sets the constant factor; values at or below zero are ignored.
    void SetScaleFactor(float factor);

    /// Screen pixels per canvas unit on a screen of that size (always above zero).
    float ScaleFactorFor(int screenWidth, int screenHeight) const;

    void OnEnable() override;
    void OnDisable() override;

    /// Reads "uiScaleMode" ("ConstantPixelSize", "ScaleWithScreenSize"), "referenceResolution"
    /// (both above 0), "matchWidthOrHeight" (0..1) and "scaleFactor" (above 0).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    ScaleMode m_Mode = ScaleMode::ScaleWithScreenSize;
    Vector2 m_ReferenceResolution{720.f, 1280.f};
    float m_Match = 0.f;
    float m_ScaleFactor = 1.f;
};

/// A new root object `name` made in code as a screen canvas that takes taps and scales with the
/// screen from a 1080 x 1920 reference, halfway between width and height, as the game's screens do.
std::shared_ptr<GameObject> CreateScaledScreenCanvas(const std::string& name);

}  // namespace Platform
