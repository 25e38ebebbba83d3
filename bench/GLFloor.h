#pragma once
// The floor of a drawn frame: the drawable cleared (colour, depth, stencil) and the frame
// finished, in the caller's context and size. Frame benchmarks run as many floor frames before
// and after their own, so both see the same machine, and print the frame's time against the floor's.

#include <chrono>
#include <ctime>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace BenchGL {

/// One clear-and-finish frame at `width`×`height`.
inline void ClearAndFinish(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0.5f, 0.7f, 0.9f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFinish();
}

/// Seconds per clear-and-finish frame, over `frames` of them.
inline double FloorSeconds(int width, int height, int frames) {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) ClearAndFinish(width, height);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

/// The calling thread's CPU time, seconds.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// Runs the benchmark's iterations, each `frame` then glFinish, between two runs of as many floor
/// frames; sets the counters "floor_ms" (the mean of both runs), "x_floor" (the frame's time over
/// the floor's), "submit_ms" (the frame's calls, the drawing thread's share: a software
/// rasteriser shades vertices and sets up triangles there), "submit_cpu_ms" (the drawing thread's
/// CPU time in those calls: the rest of "submit_ms" it spent waiting) and "finish_ms" (the wait
/// for the rest, the pixels).
template <typename Frame>
void TimeAgainstFloor(benchmark::State& state, int width, int height, Frame&& frame) {
    const int count = static_cast<int>(state.max_iterations);
    ClearAndFinish(width, height);
    const double before = FloorSeconds(width, height, count);
    double frames = 0.0, submits = 0.0, submitCpu = 0.0;
    for (auto _ : state) {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        frame();
        submitCpu += ThreadCpuSeconds() - cpuStart;
        std::chrono::steady_clock::time_point submitted = std::chrono::steady_clock::now();
        glFinish();
        frames += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        submits += std::chrono::duration<double>(submitted - start).count();
    }
    const double floor = (before + FloorSeconds(width, height, count)) / 2.0;
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["x_floor"] = frames / n / floor;
    state.counters["submit_ms"] = submits / n * 1e3;
    state.counters["submit_cpu_ms"] = submitCpu / n * 1e3;
    state.counters["finish_ms"] = (frames - submits) / n * 1e3;
}

}  // namespace BenchGL
