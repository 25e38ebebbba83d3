/*
 * Finds the widgets under a point and turns pointer states into press, drag, release and click
 * calls. RaycastAll walks the tree below each root canvas and sorts what it hits; Press, Release
 * and IsPointerOverGameObject build on it. Process drives the rest once per frame: Press stores a
 * record per pointer, Drag updates it, and Release removes it and decides on the click. Records
 * hold references instead of plain pointers, as widgets can vanish between frames, so each use
 * locks them and checks for null.
 */
#include "Platform/UI/EventSystem.h"

#include <algorithm>

#include "Platform/Core/Input.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/ScrollRect.h"

namespace Platform {

namespace {
// What a parent hands down to its children during a walk. It is passed by value, so a change made
// for one branch does not reach its siblings.
struct WalkState {
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
};

Rect Intersect(const Rect& a, const Rect& b) {
    Vector2 lo = glm::max(a.min(), b.min());
    // Keeping hi at or above lo gives rectangles that do not meet a size of 0 instead of a
    // negative one: for x ranges 0..10 and 20..30, lo and hi are both 20.
    Vector2 hi = glm::max(lo, glm::min(a.max(), b.max()));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Sibling indices from the scene's top level down to `t`: sorting by it gives hierarchy order.
std::vector<int> HierarchyKey(const Transform& t) {
    // Keys compare element by element, so {0, 2} comes after its parent {0} and before {1}.
    std::vector<int> key;
    for (const Transform* at = &t; at; at = at->parent()) key.push_back(at->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

void Walk(GameObject& object, WalkState state, Vector2 point, int& depth, std::vector<RaycastResult>& out) {
    if (!object.activeInHierarchy() || object.IsDestroyed()) return;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        // A disabled canvas hides its whole subtree, whereas a disabled graphic further down only
        // drops itself and its children are still visited.
        if (!canvas->enabled()) return;
        // The outermost canvas sets the order; a nested one changes it only when it overrides
        // sorting.
        if (!state.canvas || canvas->overrideSorting()) state.sortingOrder = canvas->sortingOrder();
        state.canvas = canvas;
    }
    std::vector<CanvasGroup*> groups;
    object.GetComponents(groups);
    for (CanvasGroup* g : groups) {
        // Once cleared, the flag stays false for everything below; a deeper group cannot turn it
        // on again.
        if (g->enabled() && !g->blocksRaycasts()) state.blocks = false;
    }
    auto* rect = object.GetComponent<RectTransform>();
    if (auto* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled() && rect) {
        // Nested masks narrow the clip to their common part. This runs before the graphic test, so
        // a mask also clips a graphic on its own object.
        state.clip = state.clipped ? Intersect(state.clip, rect->worldRect()) : rect->worldRect();
        state.clipped = true;
    }
    if (auto* graphic = object.GetComponent<Graphic>()) {
        // Counted for each graphic reached, hit or not, so the number reflects hierarchy order.
        // The counter is shared by reference across all canvases of one RaycastAll.
        int at = depth++;
        if (graphic->enabled() && graphic->raycastTarget() && state.blocks && (!state.clipped || state.clip.Contains(point)) &&
            graphic->Raycast(point)) {
            out.push_back({&object, graphic, state.canvas, state.sortingOrder, at});
        }
    }
    for (const auto& child : object.transform().Children()) Walk(*child, state, point, depth, out);
}

// The nearest enabled selectable at or above `object`, interactable or not.
Selectable* FindSelectable(GameObject& object) {
    std::vector<Selectable*> found;
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        found.clear();
        t->gameObject().GetComponents(found);
        for (Selectable* s : found) {
            // Stopping here even when it is not interactable lets a greyed-out button swallow the
            // press instead of passing it to a selectable above it.
            if (s->isActiveAndEnabled()) return s;
        }
    }
    return nullptr;
}

ScrollRect* FindScrollRect(GameObject& object) {
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        auto* scroll = t->gameObject().GetComponent<ScrollRect>();
        if (scroll && scroll->isActiveAndEnabled()) return scroll;
    }
    return nullptr;
}
}  // namespace

EventSystem::EventSystem(Input& input) : m_Input(input) {}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<std::pair<std::vector<int>, Canvas*>> roots;
    for (Canvas* c : Canvas::ActiveCanvases()) {
        // Nested canvases are left out because Walk reaches them from their root; listing them too
        // would report their widgets twice.
        if (c->isRootCanvas() && !c->gameObject().IsDestroyed()) roots.emplace_back(HierarchyKey(c->transform()), c);
    }
    std::sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<RaycastResult> hits;
    int depth = 0;
    for (auto& [key, canvas] : roots) Walk(canvas->gameObject(), WalkState{}, screenPoint, depth, hits);
    // A hit with order 1 and depth 3 comes before one with order 0 and depth 9; depth only decides
    // between equal orders.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return hits;
}

// Runs a fresh hit test on each call, independent of the presses and releases recorded for the
// frame.
bool EventSystem::IsPointerOverGameObject() const { return !RaycastAll(m_Input.mousePosition()).empty(); }

void EventSystem::SetSelectedGameObject(GameObject* object) { m_Selected = object ? object->SelfRef() : Ref<GameObject>(); }

EventSystem::PointerPress* EventSystem::FindPress(int pointer) {
    auto it = std::find_if(m_Presses.begin(), m_Presses.end(), [pointer](const PointerPress& p) { return p.pointer == pointer; });
    return it == m_Presses.end() ? nullptr : &*it;
}

void EventSystem::Process() {
    // Layout is recomputed once per frame at least, so direct Transform edits show up here.
    RectTransform::MarkLayoutDirty();
    m_FrameHitWidget = false;
    // A copy: listeners may feed the input while they run.
    const std::vector<Input::Pointer> pointers = m_Input.Pointers();
    for (const Input::Pointer& pointer : pointers) {
        if (pointer.down) Press(pointer.id, pointer.position);
        // Looked up after Press, so a pointer with down set but no longer held is pressed and
        // released in the same pass and can still click.
        PointerPress* press = FindPress(pointer.id);
        if (!press) continue;
        if (pointer.held)
            Drag(*press, pointer.position);
        else
            Release(pointer.id, pointer.position);
    }
    // A press whose finger the input no longer knows has nothing left to release it.
    std::erase_if(m_Presses, [&](const PointerPress& p) {
        return std::none_of(pointers.begin(), pointers.end(), [&](const Input::Pointer& q) { return q.id == p.pointer; });
    });
}

void EventSystem::Press(int pointer, Vector2 position) {
    auto hits = RaycastAll(position);
    GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
    m_FrameHitWidget = m_FrameHitWidget || top;
    // A pointer pressed again before its release was seen starts over.
    PointerPress fresh{.pointer = pointer, .pressPosition = position, .lastPosition = position};
    PointerPress* press = FindPress(pointer);
    // The record is kept even when nothing was hit. The pointer refers into m_Presses, so it is
    // valid only until that vector grows or loses an element.
    press = press ? &(*press = fresh) : &m_Presses.emplace_back(fresh);
    ScrollRect* scroll = top ? FindScrollRect(*top) : nullptr;
    // Stored whatever was pressed, so a drag that starts on a button can still scroll the view
    // around it.
    if (scroll) press->dragScroll = scroll->SelfRef<ScrollRect>();
    Selectable* pressed = top ? FindSelectable(*top) : nullptr;
    if (!pressed || !pressed->IsInteractable()) {
        m_Selected.Reset();
        return;
    }
    // The record and the selection are set before the call below, so listeners already see the new
    // state.
    press->pressed = pressed->SelfRef<Selectable>();
    m_Selected = pressed->gameObject().SelfRef();
    pressed->OnPointerDown({position, position, Vector2(0.f)});
}

void EventSystem::Drag(PointerPress& press, Vector2 position) {
    // The delta needs the previous position, so the event is built before lastPosition moves on.
    PointerEventData event{position, press.pressPosition, position - press.lastPosition};
    press.lastPosition = position;
    auto pressed = press.pressed.Lock();
    bool sliderLike = pressed && pressed->WantsDrag();
    if (!press.dragging) {
        if (glm::length(position - press.pressPosition) <= kDragThreshold) return;
        press.dragging = true;
        // Pressed at x 100, then 106, then 112: the first move stays under the threshold of 10,
        // and the second starts the drag with a delta of 12, not 6, so no travel is lost.
        event.delta = position - press.pressPosition;  // the whole travel since the press counts
        if (!sliderLike) {
            if (auto scroll = press.dragScroll.Lock()) {
                scroll->OnBeginDrag(event);
                // Set only when a scroll view takes the drag. Without one, a press that wanders
                // and is released over the same selectable still clicks.
                press.clickCancelled = true;
            }
        }
    }
    if (event.delta == Vector2(0.f)) return;
    if (sliderLike)
        pressed->OnDrag(event);
    else if (auto scroll = press.dragScroll.Lock())
        scroll->OnDrag(event);
}

void EventSystem::Release(int pointer, Vector2 position) {
    // Hit-tested before the listeners run: a click may close the very screen it lands on.
    auto hits = RaycastAll(position);
    m_FrameHitWidget = m_FrameHitWidget || !hits.empty();
    PointerPress* found = FindPress(pointer);
    if (!found) return;
    // Moved out and erased before any listener runs, because the erase makes the found pointer
    // stale.
    PointerPress press = std::move(*found);
    m_Presses.erase(m_Presses.begin() + (found - m_Presses.data()));
    PointerEventData event{position, press.pressPosition, Vector2(0.f)};
    auto pressed = press.pressed.Lock();
    auto scroll = press.dragScroll.Lock();
    if (pressed) pressed->OnPointerUp(event);
    // The dragging flag is also set when the pressed selectable took the drag itself, so the
    // scroll view is asked whether it is really being dragged.
    if (press.dragging && scroll && scroll->IsDragging()) scroll->OnEndDrag(event);
    if (!pressed || press.clickCancelled) return;
    // Resolved after the pointer-up call, so a selectable that was disabled or made
    // non-interactable by it is not clicked.
    Selectable* under = hits.empty() ? nullptr : FindSelectable(*hits.front().gameObject);
    if (under == pressed.get() && pressed->IsInteractable()) pressed->OnPointerClick(event);
}

// Skips the hit test, so it works on a target covered by other widgets, and sends only the click,
// without pointer down or up. The event uses the centre of the selectable's rectangle, or the
// mouse position if it has none.
bool EventSystem::Click(GameObject& target) {
    Selectable* selectable = FindSelectable(target);
    if (!selectable || !selectable->IsInteractable()) return false;
    m_Selected = selectable->gameObject().SelfRef();
    Vector2 center = m_Input.mousePosition();
    if (RectTransform* rect = selectable->rectTransform()) center = rect->worldRect().center();
    PointerEventData event{center, center, Vector2(0.f)};
    selectable->OnPointerClick(event);
    return true;
}

}  // namespace Platform
