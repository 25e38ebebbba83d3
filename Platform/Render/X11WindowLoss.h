#pragma once
// Ends the game cleanly when its window on an X11 display ends without being asked to:
// destroyed by another program, its connection killed, or the display server gone. Xlib's own
// answer is to end the process with an error; it finds out inside a library call (a buffer
// swap, an event read) that cannot go on, since neither Xlib nor the GL driver takes further
// requests then. While a window is watched, its handlers end the process there instead, with
// status 0, after a warning naming the cause and with the trace finished: a window end is an
// exit like its close button. The progress is on disk already: it is written only at its save
// points, never halfway through a frame. Xlib's handlers are process-wide: one window is
// watched at a time.

struct SDL_Window;

namespace Platform::X11WindowLoss {

/// Starts watching `window` when it lives on an X11 display and no other window is watched;
/// nothing happens on other video drivers.
void Watch(SDL_Window* window);
/// Stops watching a window about to be closed normally, with the errors still on their way
/// taken first; Xlib's previous handlers are back afterwards.
void Stop(SDL_Window* window);

}  // namespace Platform::X11WindowLoss
