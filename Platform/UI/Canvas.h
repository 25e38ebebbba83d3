#pragma once
// Canvases: the roots of UI drawing and hit testing, and the raycaster marker that screens
// add to them.
//
// A root canvas (no canvas on any object above it) covers the screen and is drawn in the
// order of its sortingOrder (higher above). A nested canvas draws as part of the canvas
// above it, unless it sets overrideSorting, in which case its own sortingOrder places it.
// Within one sorting order, later elements in hierarchy order draw on top. A disabled canvas
// draws nothing below it and catches no pointer.

#include <vector>

#include "Platform/Scene/Component.h"

namespace Platform {

enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public Component {
public:
    RenderMode renderMode() const { return m_RenderMode; }
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    bool overrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value) { m_OverrideSorting = value; }

    /// Whether no canvas lies on an object above this one.
    bool isRootCanvas() const;
    /// The root canvas this one belongs to (itself when it is a root).
    Canvas* rootCanvas();
    /// The canvas on the nearest object above, or null.
    Canvas* parentCanvas() const;
    /// The sorting order this canvas's elements draw with: its own for a root canvas or one
    /// that overrides sorting, otherwise that of the canvas above.
    int SortingOrderInEffect() const;
    /// Screen pixels per canvas unit: the root canvas's CanvasScaler factor for the current
    /// screen, 1 without a scaler.
    float scaleFactor() const;

    /// Recomputes the layout of every canvas before anything reads it next.
    static void ForceUpdateCanvases();
    /// Every enabled canvas on an active object, in the order they were enabled.
    static const std::vector<Canvas*>& ActiveCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Reads "renderMode" ("ScreenSpaceOverlay"), "sortingOrder" and "overrideSorting".
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    int m_SortingOrder = 0;
    bool m_OverrideSorting = false;
};

/// Marks a canvas as answering the pointer. The event system hit-tests every active canvas
/// whether or not it carries one; screens and templates add it as the toolkit expects.
class GraphicRaycaster : public Component {};

/// Restricts hit tests of everything below it to its own rectangle (a scroll view's viewport).
class RectMask2D : public Component {};

}  // namespace Platform
