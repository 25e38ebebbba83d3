/*
 * Forwards a click to the listeners, testing interactability when it arrives.
 */
#include "Platform/UI/Button.h"

namespace Platform {

void Button::OnPointerClick(const PointerEventData& event) {
    if (IsInteractable()) m_OnClick.Invoke();
}

}  // namespace Platform
