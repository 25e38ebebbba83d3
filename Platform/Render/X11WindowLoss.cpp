#include "Platform/Render/X11WindowLoss.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"

namespace Platform::X11WindowLoss {

namespace {

// Xlib's handlers take no user data, so the watch lives here.
struct Watched {
    SDL_Window* sdlWindow = nullptr;
    ::Window window = 0;
    XErrorHandler previousError = nullptr;
    XIOErrorHandler previousIOError = nullptr;
};
Watched s_Watched;

[[noreturn]] void Leave(const char* cause) {
    Log::Warn(std::string("window: ") + cause + "; leaving as if it were closed");
    Trace::Close();
    std::fflush(nullptr);
    std::_Exit(0);
}

// A request on the watched window that finds no such window or drawable means another program
// destroyed it. Any other error goes to the handler before this one.
int OnError(Display* display, XErrorEvent* error) {
    bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (s_Watched.sdlWindow && gone && error->resourceid == s_Watched.window) Leave("the window was destroyed from outside");
    return s_Watched.previousError ? s_Watched.previousError(display, error) : 0;
}

int OnIOError(Display*) { Leave("the connection to the display was lost"); }

}  // namespace

void Watch(SDL_Window* window) {
    if (!window || s_Watched.sdlWindow) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    s_Watched = Watched{.sdlWindow = window, .window = info.info.x11.window};
    s_Watched.previousError = XSetErrorHandler(OnError);
    s_Watched.previousIOError = XSetIOErrorHandler(OnIOError);
}

void Stop(SDL_Window* window) {
    if (!window || window != s_Watched.sdlWindow) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) XSync(info.info.x11.display, False);
    XSetErrorHandler(s_Watched.previousError);
    XSetIOErrorHandler(s_Watched.previousIOError);
    s_Watched = Watched{};
}

}  // namespace Platform::X11WindowLoss
