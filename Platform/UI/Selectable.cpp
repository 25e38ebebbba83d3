/*
 * Decides whether a widget may react to the pointer, combining its own flag, its active state and
 * the canvas groups. The result is worked out on every call, so changes count at once.
 */
#include "Platform/UI/Selectable.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/RectTransform.h"

namespace Platform {

bool Selectable::IsInteractable() const {
    return m_Interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

RectTransform* Selectable::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

bool Selectable::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    return PrefabJson::Read(properties, "interactable", m_Interactable, error);
}

}  // namespace Platform
