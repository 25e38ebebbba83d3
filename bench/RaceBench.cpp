// One racing frame with six cars (logic, physics, tweens) on the heaviest track beside its floor,
// and the speed of a whole headless autoplay race.

#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "App/AutoPlay.h"
#include "GameMain/Scripts/Procedure/ProcedureMain.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Physics/PhysicsWorld.h"

#include "../tests/GameWorld.h"
#include "BareRaceWorld.h"

namespace {

/// A world racing on the heaviest track (level 30), the pointer held, all six bodies physical; its null
/// audio device keeps no list of the requests, as in the game.
struct HeaviestRace {
    HeaviestRace() : world(GameWorldDef{.seed = 3, .recordAudio = false}) {
        Platform::Log::SetConsoleEnabled(false);
        Zolvex::GameData::Instance().Gamepass = 30;
        world.RunUntil([] { return Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel); }, 300);
        world.Step();
        auto* menu = world.Current<Zolvex::ProcedureMenu>();
        world.engine->AddFrameHook(Platform::FramePhase::Input, [this](float) {
            world.engine->Input().PointerDown({270.f, 400.f});
        });
        Zolvex::GameExtension::IsGame = true;
        menu->StartGame();
        world.Step(120);
    }
    GameWorld world;
};

void BM_PhysicsStepSixCarsHeaviestTrack(benchmark::State& state) {
    HeaviestRace race;
    for (auto _ : state) race.world.engine->Physics().Step();
}
BENCHMARK(BM_PhysicsStepSixCarsHeaviestTrack)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_RacingFrameSixCarsHeaviestTrack(benchmark::State& state) {
    HeaviestRace race;
    for (auto _ : state) {
        race.world.Step();
        if (Zolvex::GameExtension::GameOver) state.SkipWithError("the race ended during the benchmark");
    }
}
BENCHMARK(BM_RacingFrameSixCarsHeaviestTrack)->Iterations(1200)->Unit(benchmark::kMicrosecond);

/// The racing frame timed against its floor in the same run: the race is played first, each frame
/// timed and the bodies' poses and the steps it ran recorded; then a bare Bullet world of the same
/// shapes replays those poses, steps and wheel rays. "ratio" is the race's time over the floor's.
/// The race's time splits into "physics_us" (the physics phase: the engine's physics world around
/// Bullet's work) and "rest_us" (the game's scripts, screens, sounds, events and tweens, which the
/// floor has no part of); "rest_x_floor" is the latter over the floor.
void BM_RacingFrameAgainstBareWorld(benchmark::State& state) {
    HeaviestRace race;
    BareRaceWorld floor(*race.world.engine);
    std::vector<BareRaceWorld::Frame> frames;
    frames.reserve(state.max_iterations);
    double raceSeconds = 0.0, physicsSeconds = 0.0;
    bool timing = false;
    std::chrono::steady_clock::time_point physicsStart;
    // The hooks on either side of the physics phase.
    race.world.engine->AddFrameHook(Platform::FramePhase::HostMessages,
                                    [&](float) { physicsStart = std::chrono::steady_clock::now(); });
    race.world.engine->AddFrameHook(Platform::FramePhase::Physics, [&](float) {
        if (timing) physicsSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - physicsStart).count();
    });
    for (auto _ : state) {
        long long before = race.world.engine->Physics().StepCount();
        auto start = std::chrono::steady_clock::now();
        timing = true;
        race.world.Step();
        timing = false;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        raceSeconds += seconds;
        frames.push_back(floor.Record(static_cast<int>(race.world.engine->Physics().StepCount() - before)));
        if (Zolvex::GameExtension::GameOver) state.SkipWithError("the race ended during the benchmark");
    }
    double floorSeconds = floor.Replay(frames);
    double n = static_cast<double>(frames.size());
    state.counters["race_us"] = 1e6 * raceSeconds / n;
    state.counters["floor_us"] = 1e6 * floorSeconds / n;
    state.counters["ratio"] = floorSeconds > 0.0 ? raceSeconds / floorSeconds : 0.0;
    state.counters["physics_us"] = 1e6 * physicsSeconds / n;
    state.counters["rest_us"] = 1e6 * (raceSeconds - physicsSeconds) / n;
    state.counters["rest_x_floor"] = floorSeconds > 0.0 ? (raceSeconds - physicsSeconds) / floorSeconds : 0.0;
    state.counters["bodies"] = floor.BodyCount();
    state.counters["objects"] = floor.ObjectCount();
    state.counters["rays"] = floor.RayCount();
}
BENCHMARK(BM_RacingFrameAgainstBareWorld)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// Game seconds played per wall-clock second, from launch to the player's arrival.
void BM_AutoplayRace(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    double gameSeconds = 0.0, wallSeconds = 0.0;
    for (auto _ : state) {
        GameWorld world(GameWorldDef{.seed = 1});
        Zolvex::GameData::Instance().Gamepass = static_cast<int>(state.range(0));
        App::AutoPlay bot(*world.engine, 1);
        auto start = std::chrono::steady_clock::now();
        world.RunUntil([] { return Zolvex::GameExtension::GameOver; }, 60 * 600);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += world.engine->Time().GameTime();
    }
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_AutoplayRace)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The autoplay bot's share of a headless autoplay race, from launch to the player's arrival:
/// "bot_share" is the time inside the bot's per-frame work over the time of the whole frames,
/// both measured in the same run.
void BM_AutoplayBotShare(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    double botSeconds = 0.0, wallSeconds = 0.0;
    long long frames = 0;
    for (auto _ : state) {
        GameWorld world(GameWorldDef{.seed = 1});
        Zolvex::GameData::Instance().Gamepass = static_cast<int>(state.range(0));
        App::AutoPlay bot(*world.engine, 1);
        long long first = world.engine->Time().FrameCount();
        auto start = std::chrono::steady_clock::now();
        world.RunUntil([] { return Zolvex::GameExtension::GameOver; }, 60 * 600);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wallSeconds += seconds;
        botSeconds += bot.BusySeconds();
        frames += world.engine->Time().FrameCount() - first;
    }
    state.counters["bot_share"] = wallSeconds > 0.0 ? botSeconds / wallSeconds : 0.0;
    state.counters["bot_us_per_frame"] = frames > 0 ? 1e6 * botSeconds / static_cast<double>(frames) : 0.0;
    state.counters["frame_us"] = frames > 0 ? 1e6 * wallSeconds / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_AutoplayBotShare)->Arg(5)->Arg(15)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
