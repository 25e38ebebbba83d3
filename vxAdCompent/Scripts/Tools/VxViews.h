#pragma once
// What every services view made from a template shares: making the copy, binding its buttons to
// one handler, and the name of the button that was clicked.

#include <memory>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/EventSystem.h"

namespace Vx::VxViews {

/// A new copy of the template `assetName` (a file built into the application) under `parent`,
/// keeping the template's layout, or null with `error` (no name, no engine, a file that cannot
/// be read, not JSON, a bad template).
inline std::shared_ptr<Platform::GameObject> MakeFromTemplate(const std::string& assetName, Platform::Transform& parent,
                                                              std::string& error) {
    Platform::Engine* engine = Platform::Engine::Current();
    if (assetName.empty()) {
        error = "no template is named";
        return nullptr;
    }
    if (!engine) {
        error = "no engine is running";
        return nullptr;
    }
    return Platform::Prefab::InstantiateApplicationFile(engine->Resource(), assetName, &parent, error);
}

/// Calls `handler` on `owner` for a click of any button below it, while `owner` lives.
template <class Owner>
void BindButtons(Owner& owner, void (Owner::*handler)()) {
    for (Platform::Button* button : owner.gameObject().template GetComponentsInChildren<Platform::Button>(true)) {
        button->onClick().AddListener([self = owner.template SelfRef<Owner>(), handler] {
            if (Owner* o = self.Get()) (o->*handler)();
        });
    }
}

/// The name of the object the event system has selected (the button just clicked), or "".
inline std::string SelectedName() {
    Platform::Engine* engine = Platform::Engine::Current();
    Platform::GameObject* selected = engine ? engine->Events().currentSelectedGameObject() : nullptr;
    return selected ? selected->name() : "";
}

}  // namespace Vx::VxViews
