/*
 * Loads a label's settings from prefab JSON and enters the label in its scene's drawn list on
 * enable, taking it out on disable. Loading has two stages: the properties are read straight into
 * the members, then the numeric limits are checked on the members themselves. The first failure
 * ends the load with false, so values read before it stay in place.
 */
#include "Platform/Scene/TextMesh.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Scene.h"

namespace Platform {

void TextMesh::OnEnable() { gameObject().scene().AddDrawn(*this); }

void TextMesh::OnDisable() { gameObject().scene().RemoveDrawn(*this); }

bool TextMesh::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    if (!PrefabJson::Read(properties, "text", m_Text, error) ||
        !PrefabJson::Read(properties, "characterSize", m_CharacterSize, error) ||
        !PrefabJson::Read(properties, "fontSize", m_FontSize, error) || !PrefabJson::Read(properties, "color", m_Color, error) ||
        !PrefabJson::Read(properties, "anchor", m_Anchor, error) ||
        !PrefabJson::Read(properties, "maxScreenHeight", m_MaxScreenHeight, error) ||
        !PrefabJson::Read(properties, "screenMargins", m_ScreenMargins, error) ||
        !PrefabJson::Read(properties, "backColor", m_BackColor, error)) {
        return false;
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(m_MaxScreenHeight >= 0.f && m_MaxScreenHeight <= 1.f)) {
        error = "property 'maxScreenHeight' must be between 0 and 1";
        return false;
    }
    if (!(m_ScreenMargins.x >= 0.f && m_ScreenMargins.x <= 0.5f && m_ScreenMargins.y >= 0.f && m_ScreenMargins.y <= 0.5f)) {
        error = "property 'screenMargins' must be two fractions between 0 and 0.5";
        return false;
    }
    if (m_FontSize < 1 || m_FontSize > 500) {
        error = "property 'fontSize' must be between 1 and 500";
        return false;
    }
    return true;
}

}  // namespace Platform
