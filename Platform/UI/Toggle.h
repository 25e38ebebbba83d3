#pragma once
// An on/off switch: a click flips isOn and calls onValueChanged. Its check graphic, when it
// has one, is enabled exactly while the toggle is on.

#include "Platform/Core/Object.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/UIEvent.h"

namespace Platform {

class Graphic;

class Toggle : public Selectable {
public:
    bool isOn() const { return m_IsOn; }
    /// Switches on or off; calls onValueChanged when the state changed.
    void SetIsOn(bool on);
    /// The same without calling onValueChanged.
    void SetIsOnWithoutNotify(bool on);

    /// Called with the new state whenever it changes.
    UIEvent<bool>& onValueChanged() { return m_OnValueChanged; }

    /// The graphic shown while on (a check mark), or null.
    Graphic* graphic() const { return m_Graphic.Get(); }
    void SetGraphic(Graphic* graphic);

    /// Flips the state when interactable.
    void OnPointerClick(const PointerEventData& event) override;

    /// Reads the selectable properties and "isOn" and "graphic" (a path to an object with a
    /// graphic).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool m_IsOn = true;
    Ref<Graphic> m_Graphic;
    UIEvent<bool> m_OnValueChanged;
};

}  // namespace Platform
