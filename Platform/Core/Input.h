#pragma once
// Input as the game reads it: the primary pointer (mouse button 0 or the first finger), the
// further fingers held beside it, one key test, and the screen size. The frame loop feeds it
// from the window, a script or the bot.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Platform/Core/Math.h"

namespace Platform {

class Input {
public:
    /// The screen size before anything sets one: a portrait phone.
    static constexpr int kDefaultScreenWidth = 540;
    static constexpr int kDefaultScreenHeight = 960;
    /// Pointers followed at once: the primary (id 0) and fingers 1 to kMaxPointers - 1.
    static constexpr int kMaxPointers = 10;

    /// One pointer: id 0 is the primary (mouse button 0 or the first finger down), 1 and up
    /// are further fingers.
    struct Pointer {
        int id = 0;
        Vector2 position{0.f};
        bool held = false;
        /// Went down in this frame.
        bool down = false;
        /// Was released in this frame.
        bool up = false;
    };

    /// Whether the primary pointer is held.
    bool GetMouseButton(int button) const { return button == 0 && Primary().held; }
    /// Whether the primary pointer went down in this frame.
    bool GetMouseButtonDown(int button) const { return button == 0 && Primary().down; }
    /// Whether the primary pointer was released in this frame.
    bool GetMouseButtonUp(int button) const { return button == 0 && Primary().up; }
    /// Primary pointer position in screen pixels, origin at the bottom left.
    Vector2 mousePosition() const { return Primary().position; }
    /// The primary pointer first, then every further finger that is held or was released in
    /// this frame, in the order they went down.
    const std::vector<Pointer>& Pointers() const { return m_Pointers; }
    /// Whether the key (a single character like "k", or a name like "escape") went down this frame.
    bool GetKeyDown(const std::string& key) const { return m_KeysDown.count(key) > 0; }

    int ScreenWidth() const { return m_ScreenWidth; }
    int ScreenHeight() const { return m_ScreenHeight; }
    void SetScreenSize(int width, int height) {
        m_ScreenWidth = width > 0 ? width : 1;
        m_ScreenHeight = height > 0 ? height : 1;
    }

    /// Starts a frame: the per-frame edges (down, up, keys) are cleared and fingers released
    /// in the last frame are forgotten.
    void BeginFrame() {
        std::erase_if(m_Pointers, [](const Pointer& p) { return p.id != 0 && !p.held; });
        for (Pointer& p : m_Pointers) p.down = p.up = false;
        m_KeysDown.clear();
    }
    /// Presses pointer `id` (0 the primary); an id outside 0 to kMaxPointers - 1 is ignored.
    void PointerDown(Vector2 position, int id = 0) {
        Pointer* p = Find(id, true);
        if (!p) return;
        p->position = position;
        if (!p->held) p->down = true;
        p->held = true;
    }
    void PointerMove(Vector2 position, int id = 0) {
        if (Pointer* p = Find(id, false)) p->position = position;
    }
    void PointerUp(int id = 0) {
        Pointer* p = Find(id, false);
        if (!p) return;
        if (p->held) p->up = true;
        p->held = false;
    }
    void KeyDown(const std::string& key) { m_KeysDown.insert(key); }

private:
    const Pointer& Primary() const { return m_Pointers.front(); }
    // The pointer with that id; a further finger is added when `add` asks, else only the
    // primary always exists.
    Pointer* Find(int id, bool add) {
        if (id < 0 || id >= kMaxPointers) return nullptr;
        auto it = std::find_if(m_Pointers.begin(), m_Pointers.end(), [id](const Pointer& p) { return p.id == id; });
        if (it != m_Pointers.end()) return &*it;
        if (!add) return nullptr;
        m_Pointers.push_back(Pointer{.id = id});
        return &m_Pointers.back();
    }

    std::vector<Pointer> m_Pointers{Pointer{}};
    std::set<std::string> m_KeysDown;
    int m_ScreenWidth = kDefaultScreenWidth;
    int m_ScreenHeight = kDefaultScreenHeight;
};

}  // namespace Platform
