#pragma once
// The base of widgets that respond to the pointer (buttons, sliders, toggles). The event
// system finds the nearest selectable at or above the widget under the pointer and hands it
// the press, the drag and the click; a selectable that is not interactable, or sits in a
// canvas group that is not, receives none of them and is never selected.

#include "Platform/Core/Math.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class RectTransform;

/// Where the pointer is, for the calls the event system makes on widgets.
struct PointerEventData {
    Vector2 position{0.f};
    Vector2 pressPosition{0.f};
    /// Movement since the previous call, in screen pixels.
    Vector2 delta{0.f};
};

class Selectable : public Component {
public:
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    /// Interactable, active and enabled, and every canvas group above allows interaction.
    bool IsInteractable() const;
    /// The RectTransform on this object, or null.
    RectTransform* rectTransform() const;

    /// The pointer went down on the widget.
    virtual void OnPointerDown(const PointerEventData& event) {}
    /// The pointer moved while it was held after going down on the widget (only when
    /// WantsDrag answers true).
    virtual void OnDrag(const PointerEventData& event) {}
    /// The pointer came up after going down on the widget, wherever it is now.
    virtual void OnPointerUp(const PointerEventData& event) {}
    /// The pointer went down and came up over this same widget.
    virtual void OnPointerClick(const PointerEventData& event) {}
    /// Whether the widget follows the pointer while held (sliders); other widgets let an
    /// enclosing scroll view take the drag.
    virtual bool WantsDrag() const { return false; }

    /// Reads "interactable".
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    bool m_Interactable = true;
};

}  // namespace Platform
