// The waypoint follower on a 300-waypoint track: one movement step (the tween pass with a single
// follower), and starting a move (reading the waypoints and building the arc-length table).

#include <cmath>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Motion/PathManager.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Motion/TweenManager.h"
#include "Platform/Scene/GameObject.h"

#include "../tests/TempDir.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kWaypoints = 300;

// An engine with one winding 300-waypoint track and a car on it.
struct Track {
    TempDir dir;
    std::unique_ptr<Platform::Engine> engine;
    std::shared_ptr<Platform::GameObject> path;
    std::shared_ptr<Platform::GameObject> car;
    Platform::PathManager* manager = nullptr;
    Platform::SplineMove* mover = nullptr;

    Track() {
        Platform::Log::SetConsoleEnabled(false);
        Platform::EngineDef def;
        def.assetRoot = dir.Path().string();
        engine = std::make_unique<Platform::Engine>(def);
        path = Platform::GameObject::Create("Path");
        for (int i = 0; i < kWaypoints; ++i) {
            auto wp = Platform::GameObject::Create("WP" + std::to_string(i), &path->transform());
            float a = static_cast<float>(i) * 0.05f;
            wp->transform().SetPosition(
                {40.f * std::sin(a) + 5.f * std::sin(a * 7.f), 0.5f * std::sin(a * 3.f), 12.f * static_cast<float>(i)});
        }
        manager = path->AddComponent<Platform::PathManager>();
        car = Platform::GameObject::Create("Car");
        mover = car->AddComponent<Platform::SplineMove>();
        mover->moveToPath = false;
        mover->speed = 60.f;
        mover->pathContainer = manager;
    }
    ~Track() {
        car.reset();
        path.reset();
        engine.reset();
        Platform::Log::SetConsoleEnabled(true);
    }
};

void BM_PathMoverStep(benchmark::State& state) {
    Track track;
    track.mover->SetPath(track.manager);
    Platform::TweenManager& tweens = track.engine->Tweens();
    tweens.Update(kDt);
    for (auto _ : state) {
        tweens.Update(kDt);
        if (!track.mover->tween) {  // a lap is about a minute of game time; start the next one
            state.PauseTiming();
            track.mover->StartMove();
            tweens.Update(kDt);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(track.car->transform().localPosition());
    }
}
BENCHMARK(BM_PathMoverStep);

void BM_PathMoverStart(benchmark::State& state) {
    Track track;
    Platform::TweenManager& tweens = track.engine->Tweens();
    for (auto _ : state) {
        track.mover->StartMove();
        tweens.Update(kDt);  // the first update reads the waypoints and builds the curve
        benchmark::DoNotOptimize(track.mover->Curve().Length());
    }
}
BENCHMARK(BM_PathMoverStart);

}  // namespace
