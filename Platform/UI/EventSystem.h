#pragma once
// The event system: routes every pointer (the primary and each further finger) to the UI once
// per frame, right after input. The running engine's is Engine::Current()->Events().
//
// Hit tests look at every active, enabled, raycast-target graphic below every active canvas,
// skipping canvas groups that do not block raycasts and parts clipped away by a RectMask2D,
// and order the hits top-most first: higher canvas sorting order first, then, within one
// order, later in hierarchy order first.
//
// Each pointer has a press of its own. A press goes to the nearest selectable at or above the top-most hit and selects it (a
// press on nothing, or on something that is not an interactable selectable, clears the selection). A release over that same
// selectable clicks it. Moving the held pointer more than kDragThreshold pixels hands the drag to the pressed selectable if it
// follows drags (a slider), otherwise to the nearest scroll view at or above the press, which cancels the click.

#include <vector>

#include "Platform/Core/Math.h"
#include "Platform/Core/Object.h"
#include "Platform/UI/Selectable.h"

namespace Platform {

class Canvas;
class GameObject;
class Graphic;
class Input;
class ScrollRect;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    /// The canvas the graphic belongs to (the nearest one above it).
    Canvas* canvas = nullptr;
    /// The sorting order the graphic draws with.
    int sortingOrder = 0;
    /// Draw position in hierarchy order among every graphic tested (higher draws later).
    int depth = 0;
};

class EventSystem {
public:
    /// Pointer travel, in pixels, after which a press becomes a drag.
    static constexpr float kDragThreshold = 10.f;

    explicit EventSystem(Input& input);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// Handles this frame's pointers, each on its own: press, drag, release and click (the
    /// frame loop calls it after the input hooks). Listeners run inside this call.
    void Process();

    /// Every widget under a screen point (pixels, origin bottom left), top-most first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    /// Whether any raycast-target widget of any canvas lies under the primary pointer.
    bool IsPointerOverGameObject() const;
    /// Whether a press or release of this frame, by any pointer, landed on a widget. Each is hit-tested before
    /// any listener runs, so a widget that its own click closes in this frame still counts.
    bool PressOrReleaseOnWidget() const { return m_FrameHitWidget; }

    /// The selectable pressed last, or null (also once it is destroyed).
    GameObject* currentSelectedGameObject() const { return m_Selected.Get(); }
    void SetSelectedGameObject(GameObject* object);

    /// Clicks the nearest selectable at or above `target` as a tap on it would, selecting it;
    /// false when there is none or it is not interactable.
    bool Click(GameObject& target);

private:
    // What one pointer pressed, from its press to its release.
    struct PointerPress {
        int pointer = 0;
        Ref<Selectable> pressed;
        Ref<ScrollRect> dragScroll;
        bool dragging = false;
        bool clickCancelled = false;
        Vector2 pressPosition{0.f};
        Vector2 lastPosition{0.f};
    };

    void Press(int pointer, Vector2 position);
    void Drag(PointerPress& press, Vector2 position);
    void Release(int pointer, Vector2 position);
    PointerPress* FindPress(int pointer);

    Input& m_Input;
    Ref<GameObject> m_Selected;
    std::vector<PointerPress> m_Presses;
    bool m_FrameHitWidget = false;
};

}  // namespace Platform
