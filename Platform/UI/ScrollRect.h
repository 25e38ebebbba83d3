#pragma once
// A scroll view: a content rectangle moved inside a viewport rectangle. Normalised positions
// run from 0 to 1 on each axis: vertically 0 shows the bottom of the content and 1 its top;
// horizontally 0 shows its left edge and 1 its right edge. Dragging inside the view moves the
// content with the pointer on the enabled axes, never past its edges. When the content fits
// inside the viewport, it rests against the viewport's top (vertical) or left (horizontal).

#include "Platform/Core/Math.h"
#include "Platform/Core/Object.h"
#include "Platform/Scene/Component.h"
#include "Platform/UI/UIEvent.h"

namespace Platform {

class RectTransform;
struct PointerEventData;

class ScrollRect : public Component {
public:
    /// The scrolled rectangle, or null.
    RectTransform* content() const { return m_Content.Get(); }
    void SetContent(RectTransform* content);
    /// The visible area: the viewport when one is set, otherwise the scroll view's own rectangle.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport);
    bool horizontal() const { return m_Horizontal; }
    void SetHorizontal(bool value) { m_Horizontal = value; }
    bool vertical() const { return m_Vertical; }
    void SetVertical(bool value) { m_Vertical = value; }

    /// 0 at the bottom of the content, 1 at its top; 0 without content.
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    /// Moves the content so that the position (clamped to 0..1) is shown; calls onValueChanged.
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }
    /// 0 at the left edge of the content, 1 at its right edge; 0 without content.
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }

    /// Called with (horizontal, vertical) normalised positions whenever the content moves.
    UIEvent<Vector2>& onValueChanged() { return m_OnValueChanged; }

    /// The event system's drag: begins, moves the content by the pointer's movement, ends.
    void OnBeginDrag(const PointerEventData& event);
    void OnDrag(const PointerEventData& event);
    void OnEndDrag(const PointerEventData& event);
    bool IsDragging() const { return m_Dragging; }

    /// Reads "content" and "viewport" (paths to objects with a RectTransform), "horizontal"
    /// and "vertical".
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);
    // Moves the content by `pixels` on one axis, converted to the content's parent units.
    void MoveContent(int axis, float pixels);
    void ClampContent();

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    bool m_Dragging = false;
    UIEvent<Vector2> m_OnValueChanged;
};

}  // namespace Platform
