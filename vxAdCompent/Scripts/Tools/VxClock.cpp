/*
 * Gives the time in milliseconds by anchoring the current engine's real time to the wall clock
 * once, then following the engine.
 */
#include "vxAdCompent/Scripts/Tools/VxClock.h"

#include <chrono>
#include <cmath>

#include "Platform/Core/Engine.h"

namespace Vx {

namespace {

Platform::Engine* g_Engine = nullptr;
int64_t g_Base = 0;

int64_t WallMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t EngineMilliseconds(Platform::Engine& engine) {
    return static_cast<int64_t>(std::llround(engine.Time().RealTime() * 1000.0));
}

}  // namespace

int64_t VxClock::NowMilliseconds() {
    Platform::Engine* engine = Platform::Engine::Current();
    if (!engine) return WallMilliseconds();
    if (engine != g_Engine) {
        g_Engine = engine;
        // At wall time 1000000 with the engine at 2.5 s the base is 997500, so 4.0 s on the engine
        // later reads as 1001500.
        g_Base = WallMilliseconds() - EngineMilliseconds(*engine);
    }
    return g_Base + EngineMilliseconds(*engine);
}

void VxClock::ResetForTests() {
    g_Engine = nullptr;
    g_Base = 0;
}

}  // namespace Vx
