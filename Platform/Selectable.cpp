/*
 * Decides whether a control may respond: its own flag, its enabled and active state, and
 * CanvasGroup's answer for its object must all agree, and the group is asked last.
 */
#include "Platform/Selectable.h"

#include "Platform/CanvasGroup.h"
#include "Platform/GameObject.h"
#include "Platform/Prefab.h"
#include "Platform/RectTransform.h"

namespace Platform {

bool Selectable::IsInteractable() const {
    return m_Interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

RectTransform* Selectable::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

bool Selectable::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    return PrefabJson::Read(properties, "interactable", m_Interactable, error);
}

}  // namespace Platform
