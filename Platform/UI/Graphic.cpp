/*
 * Gives drawn widgets their shared lookups, default hit test and common property reading. The
 * rectangle, canvas and group alpha are looked up on each call instead of stored, so moving an
 * object in the hierarchy needs no update here.
 */
#include "Platform/UI/Graphic.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/UIProperties.h"

namespace Platform {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

float Graphic::EffectiveAlpha() const { return m_Color.a * CanvasGroup::EffectiveAlpha(gameObject()); }

bool Graphic::Raycast(Vector2 screenPoint) const {
    RectTransform* rt = rectTransform();
    return rt && rt->Contains(screenPoint);
}

void Graphic::Awake() {
    // Without a RectTransform, Raycast would return false for each point.
    if (!rectTransform()) gameObject().AddComponent<RectTransform>();
}

bool Graphic::ReadGraphicProperties(const Json& properties, std::string& error) {
    return UIProperties::ReadColor(properties, "color", m_Color, error) &&
           PrefabJson::Read(properties, "raycastTarget", m_RaycastTarget, error);
}

}  // namespace Platform
