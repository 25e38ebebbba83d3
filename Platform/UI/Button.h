#pragma once
// A push button: a click (the pointer down and up again over the same button) calls its
// onClick listeners, when it is interactable.

#include "Platform/UI/Selectable.h"
#include "Platform/UI/UIEvent.h"

namespace Platform {

class Button : public Selectable {
public:
    /// Called on each click, in the order the listeners were added.
    UIEvent<>& onClick() { return m_OnClick; }

    /// Calls the listeners when the button is interactable.
    void OnPointerClick(const PointerEventData& event) override;

private:
    UIEvent<> m_OnClick;
};

}  // namespace Platform
