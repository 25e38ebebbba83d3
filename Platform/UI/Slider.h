#pragma once
// A slider: a value between minValue and maxValue, optionally whole numbers only, shown by a
// fill rectangle that spans the normalised value along the slider's direction. Pressing or
// dragging an interactable slider moves the value to the pointer.

#include "Platform/Core/Object.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/UIEvent.h"

namespace Platform {

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue() const { return m_MinValue; }
    float maxValue() const { return m_MaxValue; }
    /// Sets the lower bound (rounded with wholeNumbers); the value is clamped into the range.
    void SetMinValue(float value);
    /// Sets the upper bound (rounded with wholeNumbers); the value is clamped into the range.
    void SetMaxValue(float value);
    bool wholeNumbers() const { return m_WholeNumbers; }
    /// Switches whole numbers on or off; on rounds the bounds and the value.
    void SetWholeNumbers(bool value);
    Direction direction() const { return m_Direction; }
    void SetDirection(Direction direction);

    float value() const { return m_Value; }
    /// Sets the value, clamped into the range and rounded with wholeNumbers; calls
    /// onValueChanged when it changed.
    void SetValue(float value);
    /// The same without calling onValueChanged.
    void SetValueWithoutNotify(float value);
    /// The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    /// Called with the new value whenever it changes.
    UIEvent<float>& onValueChanged() { return m_OnValueChanged; }

    /// The rectangle that shows the filled part (its anchors follow the value), or null.
    RectTransform* fillRect() const { return m_FillRect.Get(); }
    void SetFillRect(RectTransform* fill);

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    bool WantsDrag() const override { return true; }

    /// Reads the selectable properties and "minValue", "maxValue" (not below minValue),
    /// "wholeNumbers", "value" (clamped into the range), "direction" ("LeftToRight",
    /// "RightToLeft", "BottomToTop", "TopToBottom") and "fillRect" (a path).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void MoveTo(Vector2 screenPoint);

    float m_MinValue = 0.f;
    float m_MaxValue = 1.f;
    float m_Value = 0.f;
    bool m_WholeNumbers = false;
    Direction m_Direction = Direction::LeftToRight;
    Ref<RectTransform> m_FillRect;
    UIEvent<float> m_OnValueChanged;
};

}  // namespace Platform
