#pragma once
// What a person sees: the window (or an offscreen one for headless screenshots) and the
// renderer that draws the running game into it.

#include <memory>
#include <string>

namespace Platform {
class Engine;
class Renderer;
class Window;
}  // namespace Platform

namespace App {

class Display {
public:
    /// Opens a window (`offscreen`: SDL's offscreen driver, no display needed) sized like the
    /// engine's screen, with the renderer; null with `error` saying why.
    static std::unique_ptr<Display> Open(Platform::Engine& engine, bool offscreen, std::string& error);
    ~Display();

    /// Takes the window's events into the engine's input, and its changes of background state
    /// (minimised, restored) into the engine; false once the window was closed.
    bool PumpEvents();
    /// Draws the current frame.
    void Render();
    /// Writes what the last Render drew as a PNG; false with `error` naming the file.
    bool Capture(const std::string& path, std::string& error);
    /// Shows the drawn frame (nothing to show offscreen).
    void Present();
    /// Whether Present waits for the display refresh (otherwise the caller caps the rate).
    bool HasVsync() const;

private:
    Display() = default;
    Platform::Engine* m_Engine = nullptr;
    std::unique_ptr<Platform::Window> m_Window;
    std::unique_ptr<Platform::Renderer> m_Renderer;
    bool m_WindowInBackground = false;
};

}  // namespace App
