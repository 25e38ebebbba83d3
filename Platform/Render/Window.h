#pragma once
// The desktop window with its OpenGL 3.3 core context, over SDL2. Pointer, touch and key events
// feed the engine's Input; the drawable size is the screen size the game reads. A window can be
// opened hidden on SDL's offscreen driver, which gives a GL context with no display (screenshots
// of headless runs, rendering tests and benchmarks).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

namespace Platform {

class Input;

struct WindowDef {
    std::string title = "Zolvex";
    /// Size in window units (portrait phone by default).
    int width = 540;
    int height = 960;
    /// Offscreen: no display needed, nothing shown; the context still renders.
    bool offscreen = false;
    bool resizable = true;
    /// Wait for the display's refresh at each Present where that gives 60 frames a second
    /// (otherwise the caller caps the rate).
    bool vsync = true;
};

class Window {
public:
    /// Opens the window and makes its GL context current; null with `error` saying why.
    static std::unique_ptr<Window> Open(const WindowDef& def, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Drawable size in pixels.
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    bool Offscreen() const { return m_Offscreen; }
    /// Whether the context waits for the display refresh at Present.
    bool HasVsync() const { return m_Vsync; }
    /// Whether the application is in the background: the window minimised (until it is restored
    /// or maximised), or the system moved the application away (phones). PumpEvents updates it.
    bool InBackground() const { return m_InBackground; }

    /// Takes every pending event: the mouse (button 0) and the first finger down as the primary
    /// pointer, every further finger as a pointer of its own (1, 2, ...: the lowest number
    /// free), and key presses go to `input` (which must have begun its frame), and the screen
    /// size is set.
    /// Answers false once the window was asked to close: its close button, Escape or Ctrl+Q.
    /// (Any other end of a window on X11 ends the process cleanly: X11WindowLoss.h.)
    bool PumpEvents(Input& input);
    /// Shows what was drawn since the last Present.
    void Present();
    /// Reads the drawable's current back buffer as RGBA rows from the top; false on a GL error.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

private:
    Window() = default;
    void UpdateSize();
    /// The input pointer a held finger drives, or -1.
    int PointerOf(int64_t finger) const;
    /// Gives a finger that went down its pointer; -1 when every pointer is taken.
    int TakePointer(int64_t finger);

    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    float m_PixelScaleX = 1.f;
    float m_PixelScaleY = 1.f;
    bool m_Offscreen = false;
    bool m_Vsync = false;
    bool m_CloseRequested = false;
    bool m_InBackground = false;
    /// Held fingers (SDL finger id) and the input pointer each drives.
    std::vector<std::pair<int64_t, int>> m_Fingers;
};

/// Writes RGBA rows (from the top) as a PNG file; false with `error` naming the file.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace Platform
