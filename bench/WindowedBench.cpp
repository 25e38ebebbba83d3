// Windowed play's processor cost against its floor: the game run as a person plays it (a window,
// 60 frames a second, the autoplay bot at the controls) for ten seconds, and a window that only
// clears and swaps at the same pace for as long. Both are the whole process's CPU time
// (getrusage: the rasteriser's threads count), per second of play. It needs a display: run it on
// its own under Xvfb (`Xvfb :77 & DISPLAY=:77 build/zolvex_bench --benchmark_filter=Windowed`);
// without one, or once another benchmark has started the video system offscreen, it is skipped.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "App/CommandLine.h"
#include "App/Runner.h"
#include "Platform/Core/Log.h"
#include "Platform/Render/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long long kFrames = 600;  // ten seconds at 60 frames a second

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// CPU seconds per wall second of `work`.
template <typename Work>
double CpuPerSecond(Work&& work) {
    const double cpu = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    work();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return wall > 0.0 ? (ProcessCpuSeconds() - cpu) / wall : 0.0;
}

/// A window cleared and shown `frames` times at 60 frames a second (its vsync where it has one,
/// else sleeping to each frame's start); false when no window opens.
bool PacedClearAndSwap(long long frames) {
    std::string error;
    std::unique_ptr<Platform::Window> window = Platform::Window::Open(Platform::WindowDef{}, error);
    if (!window) return false;
    const Clock::time_point start = Clock::now();
    for (long long i = 0; i < frames; ++i) {
        glViewport(0, 0, window->Width(), window->Height());
        glClearColor(0.5f, 0.7f, 0.9f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        window->Present();
        if (!window->HasVsync()) std::this_thread::sleep_until(start + std::chrono::duration<double>((i + 1) / 60.0));
    }
    return true;
}

void BM_WindowedPlayCpuAgainstPacedSwap(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return state.SkipWithError("no display (run it under Xvfb with DISPLAY set)");
    if (SDL_WasInit(SDL_INIT_VIDEO)) return state.SkipWithError("the video system is already started (run it on its own)");
    Platform::Log::SetConsoleEnabled(false);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("zolvex-bench-windowed-" + std::to_string(getpid()));
    double play = 0.0, floor = 0.0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        App::Options options;
        options.frames = kFrames;
        options.autoplay = true;
        options.dataDir = data.string();
        int status = 0;
        play = CpuPerSecond([&] { status = App::Run(options); });
        if (status != 0) return state.SkipWithError("the windowed run failed");
        bool opened = true;
        floor = CpuPerSecond([&] { opened = PacedClearAndSwap(kFrames); });
        if (!opened) return state.SkipWithError("no window for the floor");
    }
    std::filesystem::remove_all(data);
    state.counters["cpu_per_s"] = play;
    state.counters["floor_cpu_per_s"] = floor;
    state.counters["x_floor"] = floor > 0.0 ? play / floor : 0.0;
}
BENCHMARK(BM_WindowedPlayCpuAgainstPacedSwap)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
