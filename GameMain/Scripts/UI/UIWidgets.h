#pragma once
// Finding a screen's widgets by their path in the screen's template. A missing widget is a
// fault of the template: it gets a log line naming the screen and the widget, and the screen
// opens and works without it.

#include <string>

#include "Platform/GameObject.h"
#include "Platform/Log.h"

namespace Zolvex {

/// The component T on the object at `path` below `screen`, or null (logged) when absent.
template <class T>
T* FindWidget(Platform::Component& screen, const std::string& path) {
    Platform::Transform* t = screen.transform().Find(path);
    T* widget = t ? t->gameObject().template GetComponent<T>() : nullptr;
    if (!widget) {
        Platform::Log::Warn("screen '" + screen.gameObject().name() + "' has no widget '" + path + "'",
                            Platform::LogSource::Game);
    }
    return widget;
}

/// The object at `path` below `screen`, or null (logged) when absent.
inline Platform::GameObject* FindWidgetObject(Platform::Component& screen, const std::string& path) {
    Platform::Transform* t = screen.transform().Find(path);
    if (!t) {
        Platform::Log::Warn("screen '" + screen.gameObject().name() + "' has no widget '" + path + "'",
                            Platform::LogSource::Game);
    }
    return t ? &t->gameObject() : nullptr;
}

}  // namespace Zolvex
