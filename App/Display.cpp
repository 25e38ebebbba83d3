/*
 * Joins a window and a renderer to a running engine. Open builds both and returns the one object
 * that owns them; the engine is only pointed to, so it must outlive that object. Input and
 * background changes flow from the window into the engine, and Capture reads back what Render
 * drew, so it has to follow it.
 */
#include "App/Display.h"

#include <vector>

#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Core/Engine.h"
#include "Platform/Render/Renderer.h"
#include "Platform/Render/Window.h"

namespace App {

std::unique_ptr<Display> Display::Open(Platform::Engine& engine, bool offscreen, std::string& error) {
    Platform::WindowDef def;
    def.title = "Zolvex";
    def.width = engine.Input().ScreenWidth();
    def.height = engine.Input().ScreenHeight();
    def.offscreen = offscreen;
    std::unique_ptr<Platform::Window> window = Platform::Window::Open(def, error);
    if (!window) return nullptr;
    std::unique_ptr<Display> display(new Display());
    display->m_Engine = &engine;
    display->m_Window = std::move(window);
    display->m_Renderer = std::make_unique<Platform::Renderer>(engine, Zolvex::AssetUtility::GetFontAsset("SIMHEI"));
    // The size the window really got replaces the requested one, so the engine's screen matches
    // the area Render draws into.
    engine.Input().SetScreenSize(display->m_Window->Width(), display->m_Window->Height());
    return display;
}

Display::~Display() {
    m_Renderer.reset();  // its GL objects go while the context lives
    m_Window.reset();
}

bool Display::PumpEvents() {
    bool open = m_Window->PumpEvents(m_Engine->Input());
    // Only the window's changes are reported, so a script's background line holds in a window too.
    if (m_Window->InBackground() != m_WindowInBackground) {
        // The last reported state starts as false, so a window that is never minimised reports
        // nothing.
        m_WindowInBackground = m_Window->InBackground();
        m_Engine->SetInBackground(m_WindowInBackground);
    }
    return open;
}

void Display::Render() { m_Renderer->Render(m_Window->Width(), m_Window->Height()); }

bool Display::Capture(const std::string& path, std::string& error) {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    // Pixels take four bytes with alpha last, so the loop below sets bytes 3, 7, 11 and so on.
    if (!m_Window->ReadPixels(pixels, width, height)) {
        error = "cannot read the frame back for '" + path + "'";
        return false;
    }
    // The frame is opaque whatever alpha the drawing left behind.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return Platform::WritePng(path, width, height, pixels, error);
}

void Display::Present() {
    if (!m_Window->Offscreen()) m_Window->Present();
}

bool Display::HasVsync() const { return m_Window->HasVsync(); }

}  // namespace App
