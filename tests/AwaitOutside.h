#pragma once
// Waiting for something that arrives from outside the program's frames: an answer sent from a
// thread of the Java host, an HTTP peer's reply, the real-time mixer reaching a clip's end.
// The wait is bounded by a count of the program's own steps, never by a reading of the clock:
// each step runs `step` (a frame, a client update, or nothing) and pauses a millisecond for the
// outside to move. The default bound, 60000 steps, lasts a minute or more on any machine; only a
// test that hangs reaches it.

#include <chrono>
#include <thread>

inline constexpr int kOutsideSteps = 60000;

/// Steps until `done()` holds (true), or `steps` steps went by first (false).
template <class Done, class Step>
bool AwaitOutside(Done done, Step step, int steps = kOutsideSteps) {
    for (int i = 0; !done(); ++i) {
        if (i == steps) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Polls `done()` with nothing to step.
template <class Done>
bool AwaitOutside(Done done) {
    return AwaitOutside(done, [] {});
}
