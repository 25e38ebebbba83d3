/*
 * Keeps an on/off state and mirrors it onto an optional check graphic. Clicks and both setters
 * meet in Set, which drops an unchanged value, then updates the graphic and only after that calls
 * the listeners, so a listener already finds the new state in place.
 */
#include "Platform/UI/Toggle.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/UIProperties.h"

namespace Platform {

void Toggle::Set(bool on, bool notify) {
    if (on == m_IsOn) return;
    m_IsOn = on;
    UpdateGraphic();
    if (notify) m_OnValueChanged.Invoke(m_IsOn);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::SetGraphic(Graphic* graphic) {
    m_Graphic = graphic ? graphic->SelfRef<Graphic>() : Ref<Graphic>();
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = m_Graphic.Get()) g->SetEnabled(m_IsOn);
}

void Toggle::OnPointerClick(const PointerEventData& event) {
    if (IsInteractable()) SetIsOn(!m_IsOn);
}

bool Toggle::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    Graphic* graphic = nullptr;
    if (!Selectable::Deserialize(properties, context, error) || !PrefabJson::Read(properties, "isOn", m_IsOn, error) ||
        !PrefabJson::ReadReference(properties, "graphic", context, "graphic", graphic, error)) {
        return false;
    }
    // "isOn" was read straight into the field, so loading calls no listener; SetGraphic brings the
    // graphic in line.
    if (graphic) SetGraphic(graphic);
    return true;
}

}  // namespace Platform
