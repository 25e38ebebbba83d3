/*
 * Keeps a value inside its bounds and mirrors it in the fill rectangle's anchors. Pointer input
 * becomes a fraction of the track, then a value, and ends in Set, the same path that code calls
 * take. Set stores the value and updates the fill before it calls listeners, so they see the
 * finished state. Loading a template writes the fields directly and calls no listener.
 */
#include "Platform/UI/Slider.h"

#include <algorithm>
#include <cmath>

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/UIProperties.h"

namespace Platform {

namespace {
bool Reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }
int AxisOf(Slider::Direction d) { return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1; }
}  // namespace

float Slider::Constrain(float value) const {
    // NaN compares false with both bounds, so the clamp would let it through.
    if (std::isnan(value)) value = m_MinValue;
    value = std::clamp(value, m_MinValue, m_MaxValue);
    // Rounding after the clamp stays in range because the bounds are rounded too in this mode:
    // within 0 to 10, 7.6 becomes 8.
    return m_WholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    float constrained = Constrain(value);
    if (constrained == m_Value) return;
    m_Value = constrained;
    UpdateVisuals();
    if (notify) m_OnValueChanged.Invoke(m_Value);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

// The bound just set wins and pushes the other along, which keeps the order std::clamp needs.
// Raising the minimum of a 0 to 10 range to 12 gives 12 to 12, and the value becomes 12.
void Slider::SetMinValue(float value) {
    m_MinValue = m_WholeNumbers ? std::round(value) : value;
    m_MaxValue = std::max(m_MaxValue, m_MinValue);
    Set(m_Value, true);
    // Set returns early when the value is unchanged, yet the fraction may have moved: 5 fills half
    // of 0 to 10 but a quarter of 0 to 20.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    m_MaxValue = m_WholeNumbers ? std::round(value) : value;
    m_MinValue = std::min(m_MinValue, m_MaxValue);
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    m_WholeNumbers = value;
    if (value) {
        m_MinValue = std::round(m_MinValue);
        m_MaxValue = std::max(std::round(m_MaxValue), m_MinValue);
    }
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
    m_Direction = direction;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (m_MaxValue == m_MinValue) return 0.f;
    return (m_Value - m_MinValue) / (m_MaxValue - m_MinValue);
}

void Slider::SetNormalizedValue(float fraction) { SetValue(m_MinValue + (m_MaxValue - m_MinValue) * Math::Clamp01(fraction)); }

void Slider::SetFillRect(RectTransform* fill) {
    m_FillRect = fill ? fill->SelfRef<RectTransform>() : Ref<RectTransform>();
    UpdateVisuals();
}

// Changes the fill's anchors on the slider's axis only; the other axis keeps its own. At a
// fraction of 0.25 the anchors run from 0 to 0.25, or from 0.75 to 1 in a reversed direction.
void Slider::UpdateVisuals() {
    RectTransform* fill = m_FillRect.Get();
    if (!fill) return;
    int axis = AxisOf(m_Direction);
    float n = normalizedValue();
    Vector2 lo = fill->anchorMin();
    Vector2 hi = fill->anchorMax();
    if (Reversed(m_Direction)) {
        lo[axis] = 1.f - n;
        hi[axis] = 1.f;
    } else {
        lo[axis] = 0.f;
        hi[axis] = n;
    }
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
}

void Slider::MoveTo(Vector2 screenPoint) {
    // The track is the fill's parent when there is a fill, otherwise the slider itself.
    RectTransform* track = nullptr;
    // The fill itself cannot serve as the track, since its length changes with the value.
    if (RectTransform* fill = m_FillRect.Get()) track = fill->parentRect();
    if (!track) track = rectTransform();
    if (!track) return;
    Rect area = track->worldRect();
    int axis = AxisOf(m_Direction);
    float length = area.size()[axis];
    if (length <= 0.f) return;
    // On a track 200 pixels long starting at 100, a pointer at 150 gives 0.25, or 0.75 when
    // reversed. Points beyond the ends count as the ends.
    float t = Math::Clamp01((screenPoint[axis] - area.min()[axis]) / length);
    SetNormalizedValue(Reversed(m_Direction) ? 1.f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& event) {
    if (IsInteractable()) MoveTo(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
    if (IsInteractable()) MoveTo(event.position);
}

bool Slider::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    static constexpr std::array<const char*, 4> kDirections{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    // Held in a local because it can only be constrained once the bounds and the whole number mode
    // are known.
    float value = m_Value;
    RectTransform* fill = nullptr;
    if (!Selectable::Deserialize(properties, context, error) || !PrefabJson::Read(properties, "minValue", m_MinValue, error) ||
        !PrefabJson::Read(properties, "maxValue", m_MaxValue, error) ||
        !PrefabJson::Read(properties, "wholeNumbers", m_WholeNumbers, error) ||
        !PrefabJson::Read(properties, "value", value, error) ||
        !UIProperties::ReadEnum(properties, "direction", kDirections, m_Direction, error) ||
        !PrefabJson::ReadReference(properties, "fillRect", context, "RectTransform", fill, error)) {
        return false;
    }
    // Must come before Constrain, as std::clamp requires ordered bounds. The rounding below cannot
    // reverse their order.
    if (m_MaxValue < m_MinValue) {
        error = "property 'maxValue' must not be below 'minValue'";
        return false;
    }
    if (m_WholeNumbers) {
        m_MinValue = std::round(m_MinValue);
        m_MaxValue = std::round(m_MaxValue);
    }
    m_Value = Constrain(value);
    // Without a fill from the template, the present one stays.
    if (fill) m_FillRect = fill->SelfRef<RectTransform>();
    UpdateVisuals();
    return true;
}

}  // namespace Platform
