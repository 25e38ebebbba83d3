#pragma once
// Finding a screen's widgets by their path in the screen's template. A missing widget is a
// fault of the template: it gets a log line naming the screen and the widget, and the screen
// opens and works without it.

#include <functional>
#include <string>

#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Button.h"

namespace Zolvex {

/// The object at `path` below `screen`, or null (logged) when absent.
inline Platform::GameObject* FindWidgetObject(Platform::Component& screen, const std::string& path) {
    Platform::Transform* t = screen.transform().Find(path);
    if (!t) {
        Platform::Log::Warn("screen '" + screen.gameObject().name() + "' has no widget '" + path + "'",
                            Platform::LogSource::Game);
    }
    return t ? &t->gameObject() : nullptr;
}

/// The component T on the object at `path` below `screen`, or null (logged) when absent.
template <class T>
T* FindWidget(Platform::Component& screen, const std::string& path) {
    Platform::GameObject* object = FindWidgetObject(screen, path);
    T* widget = object ? object->template GetComponent<T>() : nullptr;
    if (object && !widget) {
        Platform::Log::Warn("screen '" + screen.gameObject().name() + "' widget '" + path + "' is not the kind its logic needs",
                            Platform::LogSource::Game);
    }
    return widget;
}

/// Calls `action` on `screen` when the button at `path` is clicked (and the screen is still there);
/// a missing button is logged like any missing widget.
template <class Screen>
void BindClick(Screen& screen, const std::string& path, std::function<void(Screen&)> action) {
    auto* button = FindWidget<Platform::Button>(screen, path);
    if (!button) return;
    button->onClick().AddListener([self = screen.template SelfRef<Screen>(), action] {
        if (Screen* s = self.Get()) action(*s);
    });
}

}  // namespace Zolvex
