/*
 * Enters a component in its scene's drawn list while it is enabled, and reads its look from a
 * template. OnEnable and OnDisable must stay a pair, or the list would keep a component that is no
 * longer shown. SetColor clamps what it gets, while Deserialize refuses values out of range.
 */
#include "Platform/Scene/MeshRenderer.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Scene.h"

namespace Platform {

void MeshRenderer::OnEnable() { gameObject().scene().AddDrawn(*this); }

void MeshRenderer::OnDisable() { gameObject().scene().RemoveDrawn(*this); }

void MeshRenderer::SetColor(const Vector4& color) { m_Color = glm::clamp(color, Vector4(0.f), Vector4(1.f)); }

bool MeshRenderer::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    if (auto it = properties.find("color"); it != properties.end()) {
        bool shape = it->is_array() && (it->size() == 3 || it->size() == 4);
        // Starts white and opaque, so three numbers leave alpha at 1: [1, 0, 0] becomes (1, 0, 0,
        // 1).
        Vector4 c(1.f);
        // The first bad entry clears `shape`, which also ends the loop.
        for (size_t i = 0; shape && i < it->size(); ++i) {
            shape = (*it)[i].is_number();
            if (shape) c[static_cast<int>(i)] = (*it)[i].get<float>();
            if (shape && (c[static_cast<int>(i)] < 0.f || c[static_cast<int>(i)] > 1.f)) shape = false;
        }
        if (!shape) {
            error = "property 'color' must be [r, g, b] or [r, g, b, a] with each number in 0..1";
            return false;
        }
        m_Color = c;
    }
    std::string blend = "alpha";
    if (!PrefabJson::Read(properties, "texture", m_Texture, error) || !PrefabJson::Read(properties, "material", m_Material, error) ||
        !PrefabJson::Read(properties, "blend", blend, error)) {
        return false;
    }
    // The match is exact, so "Additive" is refused.
    if (blend != "alpha" && blend != "additive") {
        error = "property 'blend' must be 'alpha' or 'additive', not '" + blend + "'";
        return false;
    }
    m_Additive = blend == "additive";
    return true;
}

}  // namespace Platform
