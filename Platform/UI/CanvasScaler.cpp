/*
 * Turns a screen size into the factor between canvas units and screen pixels, and builds a
 * ready-made screen canvas that uses it. The setters and the enable and disable hooks mark the
 * layout dirty, because cached rectangles were computed with the old factor. Reference sizes and
 * the constant factor must stay above zero, which both the setters and the prefab reader check.
 */
#include "Platform/UI/CanvasScaler.h"

#include <cmath>

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/UIProperties.h"

namespace Platform {

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
    m_Mode = mode;
    RectTransform::MarkLayoutDirty();
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
    if (resolution.x <= 0.f || resolution.y <= 0.f) return;
    m_ReferenceResolution = resolution;
    RectTransform::MarkLayoutDirty();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    m_Match = Math::Clamp01(match);
    RectTransform::MarkLayoutDirty();
}

void CanvasScaler::SetScaleFactor(float factor) {
    if (factor <= 0.f) return;
    m_ScaleFactor = factor;
    RectTransform::MarkLayoutDirty();
}

float CanvasScaler::ScaleFactorFor(int screenWidth, int screenHeight) const {
    if (m_Mode == ScaleMode::ConstantPixelSize) return m_ScaleFactor;
    // A screen size of 0 or less counts as 1, which keeps the logarithms below finite.
    float w = static_cast<float>(screenWidth > 0 ? screenWidth : 1);
    float h = static_cast<float>(screenHeight > 0 ? screenHeight : 1);
    // Blending the logarithms keeps the factor symmetric: a screen twice as wide and half as
    // tall as the reference, matched halfway, gives exactly 1.
    float logWidth = std::log2(w / m_ReferenceResolution.x);
    float logHeight = std::log2(h / m_ReferenceResolution.y);
    // For a 720 x 1280 reference, a 1440 x 1280 screen has logarithms 1 and 0: match 0 gives 2,
    // match 1 gives 1 and match 0.5 gives about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * m_Match);
}

void CanvasScaler::OnEnable() { RectTransform::MarkLayoutDirty(); }
void CanvasScaler::OnDisable() { RectTransform::MarkLayoutDirty(); }

bool CanvasScaler::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    static constexpr std::array<const char*, 2> kModes{"ConstantPixelSize", "ScaleWithScreenSize"};
    if (!UIProperties::ReadEnum(properties, "uiScaleMode", kModes, m_Mode, error) ||
        !PrefabJson::Read(properties, "referenceResolution", m_ReferenceResolution, error) ||
        !UIProperties::ReadInRange(properties, "matchWidthOrHeight", 0.f, 1.f, m_Match, error) ||
        !PrefabJson::Read(properties, "scaleFactor", m_ScaleFactor, error)) {
        return false;
    }
    // The reads fill the members without passing through the setters, so the limits are checked
    // here; ScaleFactorFor divides by both sizes.
    if (m_ReferenceResolution.x <= 0.f || m_ReferenceResolution.y <= 0.f) {
        error = "property 'referenceResolution' must hold two sizes above 0";
        return false;
    }
    if (m_ScaleFactor <= 0.f) {
        error = "property 'scaleFactor' must be above 0";
        return false;
    }
    return true;
}

std::shared_ptr<GameObject> CreateScaledScreenCanvas(const std::string& name) {
    std::shared_ptr<GameObject> made = GameObject::Create(name);
    made->AddComponent<RectTransform>();
    made->AddComponent<Canvas>();
    auto* scaler = made->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // Replaces the 720 x 1280 default. A 1440 x 2560 screen then gets a factor of about 1.33.
    scaler->SetReferenceResolution({1080.f, 1920.f});
    scaler->SetMatchWidthOrHeight(0.5f);
    made->AddComponent<GraphicRaycaster>();
    return made;
}

}  // namespace Platform
