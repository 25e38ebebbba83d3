/*
 * Combines the canvas groups on an object and its ancestors into one answer. A single walk from
 * the object up to its root visits each enabled group, and the three queries fold those into a
 * product or a logical and. No result is stored, so each query walks the chain again and a changed
 * group counts from the next call.
 */
#include "Platform/UI/CanvasGroup.h"

#include "Platform/Core/Math.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/UIProperties.h"

namespace Platform {

namespace {
template <class Visit>
void ForEachGroup(const GameObject& object, Visit visit) {
    std::vector<CanvasGroup*> groups;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        groups.clear();
        t->gameObject().GetComponents(groups);
        for (CanvasGroup* g : groups) {
            if (g->enabled()) visit(*g);
        }
    }
}
}  // namespace

void CanvasGroup::SetAlpha(float alpha) { m_Alpha = Math::Clamp01(alpha); }

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.f;
    // 0.5 on the object and 0.4 on its parent give 0.2; with no enabled group the result stays 1.
    ForEachGroup(object, [&alpha](const CanvasGroup& g) { alpha *= g.m_Alpha; });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&allowed](const CanvasGroup& g) { allowed = allowed && g.m_Interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&allowed](const CanvasGroup& g) { allowed = allowed && g.m_BlocksRaycasts; });
    return allowed;
}

bool CanvasGroup::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    // The chain stops at the first failing read, leaving the later properties as they were.
    return UIProperties::ReadInRange(properties, "alpha", 0.f, 1.f, m_Alpha, error) &&
           PrefabJson::Read(properties, "interactable", m_Interactable, error) &&
           PrefabJson::Read(properties, "blocksRaycasts", m_BlocksRaycasts, error);
}

}  // namespace Platform
