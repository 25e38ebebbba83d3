/*
 * Computes the rectangles of UI elements from anchors, pivot, size and position relative to the
 * parent, and caches them. Setters only raise a shared generation number; Resolved recomputes a
 * layout when its stamp differs, asking the parent first and so on up to a root canvas or the
 * screen. Code that changes a layout input without going through a setter must call
 * MarkLayoutDirty itself, or stale rectangles remain in use.
 */
#include "Platform/UI/RectTransform.h"

#include <cmath>

#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Canvas.h"

namespace Platform {

namespace {
// One number for all elements: raising it outdates each cached layout at once, and the work is
// done only when a layout is next asked for.
unsigned long long g_LayoutGeneration = 1;
Vector2 g_LayoutScreen{0.f};

// Divides each axis on its own and gives 0 where the divisor is 0, so an element scaled to nothing
// yields no infinity.
Vector2 SafeDivide(Vector2 a, Vector2 b) { return {b.x != 0.f ? a.x / b.x : 0.f, b.y != 0.f ? a.y / b.y : 0.f}; }
}  // namespace

void RectTransform::MarkLayoutDirty() { ++g_LayoutGeneration; }

void RectTransform::SetAnchorMin(Vector2 v) {
    m_AnchorMin = v;
    MarkLayoutDirty();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    m_AnchorMax = v;
    MarkLayoutDirty();
}
void RectTransform::SetPivot(Vector2 v) {
    m_Pivot = v;
    MarkLayoutDirty();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    m_SizeDelta = v;
    MarkLayoutDirty();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    m_AnchoredPosition = v;
    MarkLayoutDirty();
}

void RectTransform::StretchToParent() {
    // With anchors at the parent's corners and no extra size, the rectangle covers the parent
    // exactly whatever the pivot, which is kept.
    m_AnchorMin = Vector2(0.f);
    m_AnchorMax = Vector2(1.f);
    m_SizeDelta = Vector2(0.f);
    m_AnchoredPosition = Vector2(0.f);
    MarkLayoutDirty();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    float parentSize = ParentLayout().rect.size()[i];
    // Inverts the size formula in Compute. In a parent 200 wide with anchors 0 and 1, a size of
    // 150 stores -50; with equal anchors the size is stored as it is.
    m_SizeDelta[i] = size - parentSize * (m_AnchorMax[i] - m_AnchorMin[i]);
    MarkLayoutDirty();
}

RectTransform* RectTransform::parentRect() const {
    // Ancestors without a RectTransform are passed over, so their own scale and position do not
    // enter the layout.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* r = t->gameObject().GetComponent<RectTransform>()) return r;
    }
    return nullptr;
}

const RectTransform::Layout& RectTransform::Resolved() const {
    Vector2 screen = Engine::ScreenSize();
    // Screen changes are noticed here, on the next query, and outdate all layouts, not just this
    // one.
    if (screen != g_LayoutScreen) {
        g_LayoutScreen = screen;
        MarkLayoutDirty();
    }
    if (m_LayoutGeneration != g_LayoutGeneration) {
        Compute(m_Layout);
        m_LayoutGeneration = g_LayoutGeneration;
    }
    return m_Layout;
}

RectTransform::Layout RectTransform::ParentLayout() const {
    if (RectTransform* parent = parentRect()) return parent->Resolved();
    // With no RectTransform above, the parent is the screen itself, with its origin in the bottom
    // left corner.
    Layout screen;
    Vector2 size = Engine::ScreenSize();
    screen.rect = {0.f, 0.f, size.x, size.y};
    return screen;
}

void RectTransform::Compute(Layout& out) const {
    auto* canvas = gameObject().GetComponent<Canvas>();
    if (canvas && canvas->isRootCanvas()) {
        // A root canvas ignores its own layout values: it always covers the whole screen.
        Vector2 screen = Engine::ScreenSize();
        float scale = canvas->scaleFactor();
        Vector2 size = screen / scale;
        // A 1080 x 1920 screen at scale 1.5 gives 720 x 1280 units around a central pivot, so the
        // left edge is -360. With the world pivot at x 540, that maps back to pixel 0.
        out.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        out.localPosition = Vector2(0.f);
        out.worldPivot = screen * 0.5f;
        out.worldScale = Vector2(scale);
        return;
    }
    Layout parent = ParentLayout();
    Vector2 parentMin = parent.rect.min();
    Vector2 parentSize = parent.rect.size();
    Vector2 anchorMin = parentMin + m_AnchorMin * parentSize;
    Vector2 anchorMax = parentMin + m_AnchorMax * parentSize;
    // In a parent 200 wide, anchors 0 and 1 with a size delta of -20 give a width of 180; equal
    // anchors leave the size delta alone.
    Vector2 size = (anchorMax - anchorMin) + m_SizeDelta;
    Vector2 reference = anchorMin + (anchorMax - anchorMin) * m_Pivot;
    out.localPosition = reference + m_AnchoredPosition;
    // The rectangle is relative to the element's own pivot: a width of 180 with pivot 0.5 starts
    // at -90.
    out.rect = {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
    const Vector3& localScale = transform().localScale();
    out.worldScale = parent.worldScale * Vector2(localScale.x, localScale.y);
    out.worldPivot = parent.worldPivot + parent.worldScale * out.localPosition;
}

Rect RectTransform::rect() const { return Resolved().rect; }
Vector2 RectTransform::worldScale() const { return Resolved().worldScale; }
Vector2 RectTransform::localPosition() const { return Resolved().localPosition; }

Rect RectTransform::worldRect() const {
    const Layout& l = Resolved();
    Vector2 a = l.worldPivot + l.worldScale * l.rect.min();
    Vector2 b = l.worldPivot + l.worldScale * l.rect.max();
    // A negative scale swaps the corners, so they are sorted again to keep width and height from
    // going negative.
    Vector2 lo = glm::min(a, b);
    Vector2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::SetLocalPosition(Vector2 position) {
    // The local position is the anchor reference plus the anchored position, so shifting the
    // latter by the difference is enough: from 30 to 50 adds 20.
    Vector2 delta = position - Resolved().localPosition;
    SetAnchoredPosition(m_AnchoredPosition + delta);
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    Rect r = worldRect();
    // Runs from bottom left through top left and top right to bottom right.
    return {Vector2(r.xMin(), r.yMin()), Vector2(r.xMin(), r.yMax()), Vector2(r.xMax(), r.yMax()), Vector2(r.xMax(), r.yMin())};
}

bool RectTransform::Contains(Vector2 screenPoint) const { return worldRect().Contains(screenPoint); }

Vector2 RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint) const {
    const Layout& l = Resolved();
    return SafeDivide(screenPoint - l.worldPivot, l.worldScale);
}

void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
    // A copy, because Resolved returns the cache that later queries overwrite.
    Layout before = Resolved();
    transform().SetParent(parent, false);
    MarkLayoutDirty();
    // Without this the anchors, size and position keep their numbers and are simply applied to the
    // new parent.
    if (!worldPositionStays) return;
    Layout target = ParentLayout();
    // Moving from a world scale of 2 under a parent of scale 0.5 needs a local scale of 4.
    Vector2 scale = SafeDivide(before.worldScale, target.worldScale);
    transform().SetLocalScale({scale.x, scale.y, transform().localScale().z});
    // The scale went straight to the Transform, so the cached layout has to be outdated here.
    MarkLayoutDirty();
    SetSizeWithCurrentAnchors(Axis::Horizontal, before.rect.width);
    SetSizeWithCurrentAnchors(Axis::Vertical, before.rect.height);
    // Converts the old pivot into the new parent's units: 300 under a parent pivot of 100 and
    // scale 0.5 becomes 400, and 100 + 0.5 * 400 is 300 again.
    SetLocalPosition(SafeDivide(before.worldPivot - target.worldPivot, target.worldScale));
}

bool RectTransform::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    if (!PrefabJson::Read(properties, "anchorMin", m_AnchorMin, error) ||
        !PrefabJson::Read(properties, "anchorMax", m_AnchorMax, error) ||
        !PrefabJson::Read(properties, "pivot", m_Pivot, error) ||
        !PrefabJson::Read(properties, "sizeDelta", m_SizeDelta, error) ||
        !PrefabJson::Read(properties, "anchoredPosition", m_AnchoredPosition, error)) {
        return false;
    }
    // Checked once all values are read, since the minimum may come from the prefab and the maximum
    // from the defaults.
    for (int i = 0; i < 2; ++i) {
        for (auto [key, v] : {std::pair{"anchorMin", m_AnchorMin[i]}, std::pair{"anchorMax", m_AnchorMax[i]}}) {
            if (v < 0.f || v > 1.f) {
                error = std::string("property '") + key + "' must hold numbers between 0 and 1";
                return false;
            }
        }
        if (m_AnchorMin[i] > m_AnchorMax[i]) {
            error = "property 'anchorMin' must not exceed 'anchorMax'";
            return false;
        }
    }
    // The values were read past the setters, so the layout is marked here.
    MarkLayoutDirty();
    return true;
}

}  // namespace Platform
