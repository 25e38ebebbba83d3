/*
 * Scrolls by shifting the content's anchored position. The scroll position is not stored but
 * worked out from the screen rectangles of content and view on request. Drags and direct position
 * changes both go through MoveContent, which turns pixels into layout units. Drag steps count only
 * between OnBeginDrag and OnEndDrag, and are clamped before listeners are called.
 */
#include "Platform/UI/ScrollRect.h"

#include <algorithm>

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/UIProperties.h"

namespace Platform {

void ScrollRect::SetContent(RectTransform* content) {
    m_Content = content ? content->SelfRef<RectTransform>() : Ref<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    m_Viewport = viewport ? viewport->SelfRef<RectTransform>() : Ref<RectTransform>();
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = m_Viewport.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

// Divides how far the content's lower edge lies below the view's by the length that does not fit.
// For a view from 0 to 100 and content 300 long starting at -50, that is 50 / 200 = 0.25.
float ScrollRect::NormalizedPosition(int axis) const {
    RectTransform* content = m_Content.Get();
    RectTransform* view = viewport();
    if (!content || !view) return 0.f;
    Rect c = content->worldRect();
    Rect v = view->worldRect();
    float hidden = c.size()[axis] - v.size()[axis];
    // With nothing hidden the division would hit zero or flip its sign, so the answer is just 0 or
    // 1.
    if (hidden <= 0.f) return v.min()[axis] > c.min()[axis] ? 1.f : 0.f;
    return (v.min()[axis] - c.min()[axis]) / hidden;
}

void ScrollRect::MoveContent(int axis, float pixels) {
    RectTransform* content = m_Content.Get();
    if (!content || pixels == 0.f) return;
    RectTransform* parent = content->parentRect();
    // Anchored positions are in the parent's units: at 2 pixels per unit, a move of 10 pixels adds
    // 5.
    float scale = parent ? parent->worldScale()[axis] : 1.f;
    if (scale == 0.f) return;
    Vector2 position = content->anchoredPosition();
    position[axis] += pixels / scale;
    content->SetAnchoredPosition(position);
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
    RectTransform* content = m_Content.Get();
    RectTransform* view = viewport();
    if (!content || !view) return;
    value = Math::Clamp01(value);
    Rect c = content->worldRect();
    Rect v = view->worldRect();
    float hidden = c.size()[axis] - v.size()[axis];
    // NormalizedPosition solved for the content's lower edge: 0.25 with 200 hidden puts it 50
    // below the view's.
    float wantedMin = v.min()[axis] - value * hidden;
    MoveContent(axis, wantedMin - c.min()[axis]);
    m_OnValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollRect::ClampContent() {
    RectTransform* content = m_Content.Get();
    RectTransform* view = viewport();
    if (!content || !view) return;
    for (int axis = 0; axis < 2; ++axis) {
        Rect c = content->worldRect();
        Rect v = view->worldRect();
        float hidden = c.size()[axis] - v.size()[axis];
        float wantedMin = c.min()[axis];
        if (hidden <= 0.f) {
            // Content smaller than the view rests against the top (vertical) or the left.
            wantedMin = axis == 1 ? v.max()[axis] - c.size()[axis] : v.min()[axis];
        } else {
            // Between these limits the content covers the view: view 0 to 100 and content 300 long
            // allow -200 (upper edges meet) to 0 (lower edges meet).
            wantedMin = std::clamp(wantedMin, v.min()[axis] - hidden, v.min()[axis]);
        }
        MoveContent(axis, wantedMin - c.min()[axis]);
    }
}

void ScrollRect::OnBeginDrag(const PointerEventData& event) { m_Dragging = isActiveAndEnabled() && m_Content.Get(); }

void ScrollRect::OnDrag(const PointerEventData& event) {
    if (!m_Dragging) return;
    if (m_Horizontal) MoveContent(0, event.delta.x);
    if (m_Vertical) MoveContent(1, event.delta.y);
    // Covers both axes, so an axis with dragging switched off is also brought back within its
    // limits.
    ClampContent();
    m_OnValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollRect::OnEndDrag(const PointerEventData& event) { m_Dragging = false; }

bool ScrollRect::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    RectTransform* content = nullptr;
    RectTransform* view = nullptr;
    if (!PrefabJson::ReadReference(properties, "content", context, "RectTransform", content, error) ||
        !PrefabJson::ReadReference(properties, "viewport", context, "RectTransform", view, error) ||
        !PrefabJson::Read(properties, "horizontal", m_Horizontal, error) ||
        !PrefabJson::Read(properties, "vertical", m_Vertical, error)) {
        return false;
    }
    SetContent(content);
    SetViewport(view);
    return true;
}

}  // namespace Platform
