#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
//
// Each corner of the element hangs from an anchor, a fraction of the parent rectangle
// (anchorMin, anchorMax). With equal anchors the element has the size `sizeDelta`; with
// different anchors it stretches with the parent, `sizeDelta` being added to the anchored span.
// The element's pivot (a fraction of its own rectangle) sits at the anchor reference point
// (the anchors blended by the pivot) plus `anchoredPosition`. The Transform's local scale
// (x, y) scales the element about its pivot; rotation plays no part in UI layout.
//
// A root canvas (a Canvas with no canvas above it) fills the screen: its size is the screen
// size divided by the canvas scale factor, and its units are scaled back up to pixels. World
// rectangles are in screen pixels with the origin at the bottom left, like the pointer.
//
// Layout is computed lazily and cached until something changes: every setter here, a canvas
// or scaler change, the screen size, elements appearing or going away, each frame's UI step,
// and Canvas::ForceUpdateCanvases(). Moving a Transform directly (Transform::SetParent,
// SetLocalScale) shows after the next of those; RectTransform::SetParent shows at once.

#include <array>

#include "Platform/Core/Math.h"
#include "Platform/Scene/Component.h"

namespace Platform {

/// An axis-aligned rectangle: the corner with the smallest coordinates and the size.
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Whether the point lies inside or on the edge.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    const Vector2& anchorMin() const { return m_AnchorMin; }
    const Vector2& anchorMax() const { return m_AnchorMax; }
    const Vector2& pivot() const { return m_Pivot; }
    const Vector2& sizeDelta() const { return m_SizeDelta; }
    const Vector2& anchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    /// Stretches the element over its parent: anchors (0,0)-(1,1), no size or position offset.
    void StretchToParent();
    /// Gives the element `size` units along `axis` whatever its anchors (sizeDelta is adjusted).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// The element's rectangle in its own units, relative to its pivot.
    Rect rect() const;
    /// The element's rectangle on the screen, in pixels.
    Rect worldRect() const;
    /// Screen pixels per unit of this element, per axis.
    Vector2 worldScale() const;
    /// The pivot's position relative to the parent's pivot, in the parent's units.
    Vector2 localPosition() const;
    /// Moves the pivot to `position` relative to the parent's pivot (anchoredPosition follows).
    void SetLocalPosition(Vector2 position);
    /// The four screen corners: bottom left, top left, top right, bottom right.
    std::array<Vector2, 4> GetWorldCorners() const;
    /// Whether a screen point (pixels, origin bottom left) lies on the element's rectangle.
    bool Contains(Vector2 screenPoint) const;
    /// The screen point in the element's own units, relative to its pivot.
    Vector2 ScreenPointToLocalPoint(Vector2 screenPoint) const;

    /// Moves the element under `parent` (null: the top level). With `worldPositionStays` the
    /// element keeps its place and size on the screen, otherwise its layout values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// The nearest RectTransform above this element, or null.
    RectTransform* parentRect() const;

    /// Drops every cached layout; the next query recomputes it.
    static void MarkLayoutDirty();

    void Awake() override { MarkLayoutDirty(); }
    void OnEnable() override { MarkLayoutDirty(); }
    void OnDisable() override { MarkLayoutDirty(); }
    void OnDestroy() override { MarkLayoutDirty(); }

    /// Reads "anchorMin", "anchorMax" (each in 0..1, min not above max), "pivot",
    /// "sizeDelta" and "anchoredPosition".
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    struct Layout {
        Rect rect;
        Vector2 localPosition{0.f};
        Vector2 worldPivot{0.f};
        Vector2 worldScale{1.f};
    };
    const Layout& Resolved() const;
    void Compute(Layout& out) const;
    // The parent's rectangle and its mapping to the screen (a screen-sized one without a parent).
    Layout ParentLayout() const;

    Vector2 m_AnchorMin{0.5f};
    Vector2 m_AnchorMax{0.5f};
    Vector2 m_Pivot{0.5f};
    Vector2 m_SizeDelta{100.f};
    Vector2 m_AnchoredPosition{0.f};
    mutable Layout m_Layout;
    mutable unsigned long long m_LayoutGeneration = 0;
};

}  // namespace Platform
