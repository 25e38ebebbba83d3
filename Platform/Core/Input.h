#pragma once
// Input as the game reads it: the primary pointer (mouse button 0 or the first touch), one
// key test, and the screen size. The frame loop feeds it from the window, a script or the bot.

#include <set>
#include <string>

#include "Platform/Core/Math.h"

namespace Platform {

class Input {
public:
    /// The screen size before anything sets one: a portrait phone.
    static constexpr int kDefaultScreenWidth = 540;
    static constexpr int kDefaultScreenHeight = 960;

    /// Whether the primary pointer is held.
    bool GetMouseButton(int button) const { return button == 0 && m_Held; }
    /// Whether the primary pointer went down in this frame.
    bool GetMouseButtonDown(int button) const { return button == 0 && m_Down; }
    /// Whether the primary pointer was released in this frame.
    bool GetMouseButtonUp(int button) const { return button == 0 && m_Up; }
    /// Pointer position in screen pixels, origin at the bottom left.
    Vector2 mousePosition() const { return m_Position; }
    /// Whether the key (a single character like "k", or a name like "escape") went down this frame.
    bool GetKeyDown(const std::string& key) const { return m_KeysDown.count(key) > 0; }

    int ScreenWidth() const { return m_ScreenWidth; }
    int ScreenHeight() const { return m_ScreenHeight; }
    void SetScreenSize(int width, int height) {
        m_ScreenWidth = width > 0 ? width : 1;
        m_ScreenHeight = height > 0 ? height : 1;
    }

    /// Starts a frame: the per-frame edges (down, up, keys) are cleared.
    void BeginFrame() {
        m_Down = m_Up = false;
        m_KeysDown.clear();
    }
    void PointerDown(Vector2 position) {
        m_Position = position;
        if (!m_Held) m_Down = true;
        m_Held = true;
    }
    void PointerMove(Vector2 position) { m_Position = position; }
    void PointerUp() {
        if (m_Held) m_Up = true;
        m_Held = false;
    }
    void KeyDown(const std::string& key) { m_KeysDown.insert(key); }

private:
    bool m_Held = false;
    bool m_Down = false;
    bool m_Up = false;
    Vector2 m_Position{0.f};
    std::set<std::string> m_KeysDown;
    int m_ScreenWidth = kDefaultScreenWidth;
    int m_ScreenHeight = kDefaultScreenHeight;
};

}  // namespace Platform
