#pragma once
// One hidden offscreen window with its GL context for the whole test process, for tests that
// draw. SDL's offscreen driver needs no display; where no GL context can be had at all the
// tests that need one skip.

#include <memory>
#include <string>

#include "Platform/Render/Window.h"

namespace TestGL {

/// The shared 540×960 offscreen window, or null (with the reason in `*why`) when none opens.
inline Platform::Window* SharedWindow(std::string* why = nullptr) {
    static std::string error;
    static std::unique_ptr<Platform::Window> window = [] {
        Platform::WindowDef def;
        def.offscreen = true;
        def.vsync = false;
        return Platform::Window::Open(def, error);
    }();
    if (why) *why = error;
    return window.get();
}

}  // namespace TestGL

/// Skips the current test when no GL context can be made here.
#define REQUIRE_GL()                                                                       \
    do {                                                                                   \
        std::string whyNoGL;                                                               \
        if (!TestGL::SharedWindow(&whyNoGL)) GTEST_SKIP() << "no GL context: " << whyNoGL; \
    } while (0)
