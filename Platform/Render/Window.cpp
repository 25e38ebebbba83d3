/*
 * Opens an SDL window with an OpenGL 3.3 core context, turns SDL's event queue into calls on
 * Input, and copies the drawn picture to memory or to a PNG file. Open works in a fixed order
 * (video system, attributes, window, context, swap interval, size) and undoes the earlier steps
 * when one of the first ones fails. UpdateSize keeps the drawable size and pixel scale with which
 * PumpEvents converts positions. ReadPixels turns GL's bottom-first rows into the top-first order
 * that WritePng takes.
 */
#include "Platform/Render/Window.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "Platform/Core/Input.h"
#include "Platform/Render/X11WindowLoss.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Platform {

namespace {

// Keys are reported the way the game asks for them: "k", "escape", "space", "left".
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of a non-ASCII key name can be.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The swap interval that shows 60 frames a second on the window's display, or 0 when its
// refresh rate is unknown or not a multiple of 60.
int SwapIntervalFor60(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) != 0 || mode.refresh_rate <= 0) return 0;
    // Adding 30 rounds to the nearest multiple: 59 gives 89 / 60 = 1, and 144 gives 174 / 60 = 2.
    int multiple = (mode.refresh_rate + 30) / 60;
    // Two hertz of slack lets 59 or 119 pass as 60 and 120. 144 is 24 away from 120 and is
    // refused, and a rate under 30 rounds to multiple 0.
    if (multiple < 1 || std::abs(mode.refresh_rate - multiple * 60) > 2) return 0;
    return multiple;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowDef& def, std::string& error) {
    // SDL picks its video driver inside SDL_InitSubSystem, so this hint has to be set before it.
    if (def.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches arrive as touches; the mouse as the mouse (no doubled synthetic events).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable && !def.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    if (def.offscreen) flags |= SDL_WINDOW_HIDDEN;
    // A zero or negative size is raised to 1.
    int width = std::max(1, def.width), height = std::max(1, def.height);
    SDL_Window* sdlWindow =
        SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sdlWindow) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        // The error text is taken before the cleanup calls, which could replace it.
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The Window owns both handles from here, and its destructor releases them. The constructor is
    // private, so std::make_unique cannot be used.
    std::unique_ptr<Window> window(new Window());
    window->m_Window = sdlWindow;
    window->m_Context = context;
    window->m_Offscreen = def.offscreen;
    // Race motion is applied once a frame, so frames must come at 60 a second: vsync is used
    // only where the display's refresh is a multiple of 60 (every n-th refresh); elsewhere the
    // caller caps the rate.
    int interval = def.vsync && !def.offscreen ? SwapIntervalFor60(sdlWindow) : 0;
    // A 120 Hz display gets interval 2, one swap every second refresh. The driver may refuse an
    // interval, so m_Vsync is true only when the call succeeded.
    window->m_Vsync = interval > 0 && SDL_GL_SetSwapInterval(interval) == 0;
    if (!window->m_Vsync) SDL_GL_SetSwapInterval(0);
    window->UpdateSize();
    if (!def.offscreen) X11WindowLoss::Watch(sdlWindow);
    return window;
}

Window::~Window() {
    // Stop comes first because it still queries the window and its display. The context goes
    // before the window it was made for, and the last call balances the SDL_InitSubSystem in Open.
    X11WindowLoss::Stop(m_Window);
    if (m_Context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window) SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Refreshes the pixel size and the pixels per window unit on each axis. A 540 x 960 window with a
// 1080 x 1920 drawable gets a scale of 2. Sizes stay at least 1 and a zero window size gives scale
// 1, so nothing divides by zero.
void Window::UpdateSize() {
    int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
    SDL_GetWindowSize(m_Window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(m_Window, &pixelW, &pixelH);
    if (pixelW <= 0 || pixelH <= 0) pixelW = windowW, pixelH = windowH;
    m_Width = std::max(1, pixelW);
    m_Height = std::max(1, pixelH);
    m_PixelScaleX = windowW > 0 ? static_cast<float>(m_Width) / windowW : 1.f;
    m_PixelScaleY = windowH > 0 ? static_cast<float>(m_Height) / windowH : 1.f;
}

bool Window::PumpEvents(Input& input) {
    // Window units, top-left origin → pixels, bottom-left origin.
    auto fromWindow = [this](float x, float y) {
        // With scale 2 and height 1920, the window point (100, 200) becomes (200, 1520).
        return Vector2(x * m_PixelScaleX, static_cast<float>(m_Height) - y * m_PixelScaleY);
    };
    auto fromTouch = [this](float x, float y) {
        // SDL gives touch positions as fractions of the window, so they are multiplied by the
        // pixel size: y 0.25 of 1920 becomes 1440.
        return Vector2(x * static_cast<float>(m_Width), static_cast<float>(m_Height) * (1.f - y));
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                m_CloseRequested = true;
                break;
            case SDL_WINDOWEVENT:
                // The size is updated within the loop, so positions later in the same queue are
                // converted with the new scale.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) m_InBackground = true;
                if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    m_InBackground = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                m_InBackground = true;
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                m_InBackground = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes from touches carry this id. Skipping them keeps one
                // touch from pressing the primary pointer twice.
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                    input.PointerDown(fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) input.PointerUp();
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID)
                    input.PointerMove(fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
                break;
            case SDL_FINGERDOWN:
                // A finger beyond the pointer limit gets -1 and is never listed, so its later
                // moves and its release are ignored too.
                if (int pointer = TakePointer(event.tfinger.fingerId); pointer >= 0)
                    input.PointerDown(fromTouch(event.tfinger.x, event.tfinger.y), pointer);
                break;
            case SDL_FINGERMOTION:
                if (int pointer = PointerOf(event.tfinger.fingerId); pointer >= 0)
                    input.PointerMove(fromTouch(event.tfinger.x, event.tfinger.y), pointer);
                break;
            case SDL_FINGERUP:
                if (int pointer = PointerOf(event.tfinger.fingerId); pointer >= 0) {
                    // The pointer moves to the lift position before it is released, so the release
                    // happens where the finger left. Only then is its number freed for another
                    // finger.
                    input.PointerMove(fromTouch(event.tfinger.x, event.tfinger.y), pointer);
                    input.PointerUp(pointer);
                    std::erase_if(m_Fingers, [&](const auto& f) { return f.first == event.tfinger.fingerId; });
                }
                break;
            case SDL_KEYDOWN:
                // Held-key repeats do not reach Input.
                if (!event.key.repeat) input.KeyDown(KeyName(event.key.keysym.sym));
                // Escape and Ctrl+Q leave like the close button.
                if (event.key.keysym.sym == SDLK_ESCAPE || (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL)))
                    m_CloseRequested = true;
                break;
            default:
                break;
        }
    }
    // The size is set after the queue is empty, so Input gets the latest one even after several
    // resizes.
    input.SetScreenSize(m_Width, m_Height);
    return !m_CloseRequested;
}

int Window::PointerOf(int64_t finger) const {
    auto it = std::find_if(m_Fingers.begin(), m_Fingers.end(), [finger](const auto& f) { return f.first == finger; });
    return it == m_Fingers.end() ? -1 : it->second;
}

// If fingers hold pointers 0 and 1 and the first lifts, the next finger down takes 0 while the
// other keeps 1.
int Window::TakePointer(int64_t finger) {
    // A repeated down event for a held finger keeps its number instead of using up a second one.
    if (int known = PointerOf(finger); known >= 0) return known;
    // The first finger down while no finger is the primary becomes the primary; the others take
    // the lowest free number.
    for (int pointer = 0; pointer < Input::kMaxPointers; ++pointer) {
        bool taken = std::any_of(m_Fingers.begin(), m_Fingers.end(), [pointer](const auto& f) { return f.second == pointer; });
        if (taken) continue;
        m_Fingers.emplace_back(finger, pointer);
        return pointer;
    }
    return -1;
}

// The back buffer's content is undefined after a swap, so a picture wanted from ReadPixels has to
// be read before this call.
void Window::Present() { SDL_GL_SwapWindow(m_Window); }

bool Window::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = m_Width;
    height = m_Height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    // Rows must be packed without gaps to fit the buffer. Under an alignment of 8, an odd width
    // would pad each row by 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL's first row is the bottom one: with height 3, output row 0 is copied from row 2.
    for (int y = 0; y < height; ++y) std::copy_n(bottomUp.data() + row * (height - 1 - y), row, rgba.data() + row * y);
    return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    // The cast makes the product a size_t, so a large picture does not overflow int. A buffer
    // longer than needed is accepted.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "no picture to write to '" + path + "'";
        return false;
    }
    int size = 0;
    // The picture is encoded in memory before the file is opened, so a failed encoding leaves an
    // existing file untouched.
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
    if (!png) {
        error = "cannot encode the picture '" + path + "'";
        return false;
    }
    // Every step is checked: a full disk shows only in a short write or in the flush at close.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // errno is saved at once because later library calls may change it.
    int writeError = file ? 0 : errno;
    if (file) {
        // Clearing errno keeps an older value from being reported as this step's error; EIO stands
        // in when the library sets none.
        errno = 0;
        if (std::fwrite(png, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) writeError = errno ? errno : EIO;
        errno = 0;
        // The file is closed even after a short write, and the first error is the one kept.
        if (std::fclose(file) != 0 && writeError == 0) writeError = errno ? errno : EIO;
    }
    STBIW_FREE(png);
    if (writeError != 0) {
        error = "cannot write the picture '" + path + "': " + std::strerror(writeError);
        return false;
    }
    return true;
}

}  // namespace Platform
