/*
 * Keeps the list of active canvases and answers questions about nesting by walking up the
 * transforms on each call, with no cached links. Enabling or disabling a canvas updates the list
 * and marks the layout dirty. Sorting order and scale both come from canvases higher up, so moving
 * a canvas in the tree can change either.
 */
#include "Platform/UI/Canvas.h"

#include <algorithm>

#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/CanvasScaler.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/UIProperties.h"

namespace Platform {

namespace {
std::vector<Canvas*>& Registry() {
    // Holds plain pointers without ownership, so OnDisable must take a canvas out before it is
    // destroyed.
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

Canvas* Canvas::parentCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* above = c->parentCanvas()) c = above;
    return c;
}

int Canvas::SortingOrderInEffect() const {
    // Without the override, a canvas whose own order is 9 under a root of order 5 draws with 5.
    if (m_OverrideSorting) return m_SortingOrder;
    Canvas* above = parentCanvas();
    return above ? above->SortingOrderInEffect() : m_SortingOrder;
}

float Canvas::scaleFactor() const {
    const Canvas* root = this;
    while (const Canvas* above = root->parentCanvas()) root = above;
    auto* scaler = root->gameObject().GetComponent<CanvasScaler>();
    // A disabled scaler counts as no scaler.
    if (!scaler || !scaler->enabled()) return 1.f;
    Vector2 screen = Engine::ScreenSize();
    return scaler->ScaleFactorFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

void Canvas::ForceUpdateCanvases() { RectTransform::MarkLayoutDirty(); }

const std::vector<Canvas*>& Canvas::ActiveCanvases() { return Registry(); }

void Canvas::Awake() {
    // Adds the rectangle only when the object lacks one, so an existing one keeps its settings.
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    RectTransform::MarkLayoutDirty();
}

void Canvas::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    RectTransform::MarkLayoutDirty();
}

bool Canvas::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    static constexpr std::array<const char*, 1> kModes{"ScreenSpaceOverlay"};
    return UIProperties::ReadEnum(properties, "renderMode", kModes, m_RenderMode, error) &&
           PrefabJson::Read(properties, "sortingOrder", m_SortingOrder, error) &&
           PrefabJson::Read(properties, "overrideSorting", m_OverrideSorting, error);
}

}  // namespace Platform
