#pragma once
// A group setting for a UI element and everything below it: a shared alpha (the alphas of
// nested groups multiply), whether its selectables respond, and whether it catches the
// pointer at all.
//
// blocksRaycasts false makes the group's widgets invisible to hit tests: the pointer reaches
// whatever lies beneath. interactable false keeps them in hit tests (they still cover what is
// beneath) but no button, slider or toggle in the group responds or becomes selected.

#include "Platform/Scene/Component.h"

namespace Platform {

class CanvasGroup : public Component {
public:
    float alpha() const { return m_Alpha; }
    /// Sets the group's alpha, clamped to 0..1.
    void SetAlpha(float alpha);
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }

    /// The product of the alphas of every enabled group on `object` and above it.
    static float EffectiveAlpha(const GameObject& object);
    /// Whether every enabled group on `object` and above it is interactable.
    static bool AllowsInteraction(const GameObject& object);
    /// Whether every enabled group on `object` and above it blocks raycasts.
    static bool AllowsRaycasts(const GameObject& object);

    /// Reads "alpha" (0..1), "interactable" and "blocksRaycasts".
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    float m_Alpha = 1.f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
};

}  // namespace Platform
