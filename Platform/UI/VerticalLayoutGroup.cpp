/*
 * Stacks the active children downwards in sibling order, using a running offset that grows by the
 * height of each child placed.
 */
#include "Platform/UI/VerticalLayoutGroup.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/UIProperties.h"

namespace Platform {

void VerticalLayoutGroup::Rebuild() {
    const Vector2 topCentre(0.5f, 1.f);
    float y = paddingTop;
    bool first = true;
    for (const auto& child : transform().Children()) {
        if (!child->activeSelf()) continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect) continue;
        // The gap goes in before a child, not after it, so skipped children leave no double gap.
        if (!first) y += spacing;
        first = false;
        if (rect->anchorMin() != topCentre) rect->SetAnchorMin(topCentre);
        if (rect->anchorMax() != topCentre) rect->SetAnchorMax(topCentre);
        if (rect->pivot() != topCentre) rect->SetPivot(topCentre);
        // The offset counts downwards, hence the minus: padding 10, spacing 5 and heights 20 and
        // 30 give -10 and -35.
        Vector2 place(0.f, -y);
        if (rect->anchoredPosition() != place) rect->SetAnchoredPosition(place);
        y += rect->sizeDelta().y;
    }
}

bool VerticalLayoutGroup::Deserialize(const Json& properties, PrefabContext&, std::string& error) {
    return UIProperties::ReadInRange(properties, "paddingTop", 0.f, 1e6f, paddingTop, error) &&
           UIProperties::ReadInRange(properties, "spacing", 0.f, 1e6f, spacing, error);
}

}  // namespace Platform
