#include "Platform/Scene/TextMesh.h"

#include "Platform/Scene/Prefab.h"

namespace Platform {

bool TextMesh::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    if (!PrefabJson::Read(properties, "text", m_Text, error) ||
        !PrefabJson::Read(properties, "characterSize", m_CharacterSize, error) ||
        !PrefabJson::Read(properties, "fontSize", m_FontSize, error) || !PrefabJson::Read(properties, "color", m_Color, error) ||
        !PrefabJson::Read(properties, "anchor", m_Anchor, error)) {
        return false;
    }
    if (m_FontSize < 1 || m_FontSize > 500) {
        error = "property 'fontSize' must be between 1 and 500";
        return false;
    }
    return true;
}

}  // namespace Platform
