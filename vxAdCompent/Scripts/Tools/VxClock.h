#pragma once
// The services' clock, milliseconds since 1970-01-01 UTC. While an engine runs it is the wall
// clock at the engine's start plus the engine's unscaled time since then, so the ad rules that
// count seconds (first-show delay, interstitial spacing) follow the frames: a headless run with a
// fixed frame time decides the same way every time, and a time scale of 0 does not stop it.
// Without an engine it is the wall clock.

#include <cstdint>

namespace Vx {

class VxClock {
public:
    /// Now, milliseconds since 1970-01-01 UTC.
    static int64_t NowMilliseconds();
    /// Forgets the engine the clock was anchored to (a fresh process).
    static void ResetForTests();
};

}  // namespace Vx
