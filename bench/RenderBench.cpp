// What a person's phone would spend on pictures: one rendered race frame with six cars and
// the HUD (offscreen, 540×960) beside its floor, the cold start to the first interactive
// main-menu frame, and the peak memory of a rendered race from launch to the results.
//
// The floor is a frame that only clears and finishes, in the same process, context and size;
// the race frame's counters give both and their ratio ("floor_ms", "x_floor").

#include <chrono>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include "App/AutoPlay.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Core/Log.h"
#include "Platform/Render/Renderer.h"

#include "GLFloor.h"

#include "../tests/GameWorld.h"
#include "../tests/Platform/GLContext.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

std::unique_ptr<Platform::Renderer> MakeRenderer(Platform::Engine& engine) {
    return std::make_unique<Platform::Renderer>(engine, Zolvex::AssetUtility::GetFontAsset("SIMHEI"));
}

bool MainMenuInteractive() {
    return Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel) &&
           !Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::LoadingUIPanel);
}

void BM_RenderRaceFrameSixCarsAndHud(benchmark::State& state) {
    if (!TestGL::SharedWindow()) return state.SkipWithError("no GL context");
    Platform::Log::SetConsoleEnabled(false);
    GameWorld world(GameWorldDef{.seed = 1});
    Zolvex::GameData::Instance().Gamepass = static_cast<int>(state.range(0));
    App::AutoPlay bot(*world.engine, 1);
    // Three seconds into the race: the start grid has spread out, the HUD is up.
    world.RunUntil([] { return Zolvex::GameExtension::IsGame; }, 60 * 20);
    world.Step(180);
    if (!Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::GameUIPanel)) return state.SkipWithError("no race HUD");
    auto renderer = MakeRenderer(*world.engine);
    renderer->Render(kWidth, kHeight);  // first frame uploads the meshes and textures
    glFinish();
    BenchGL::TimeAgainstFloor(state, kWidth, kHeight, [&] { renderer->Render(kWidth, kHeight); });
}
BENCHMARK(BM_RenderRaceFrameSixCarsAndHud)->Arg(1)->Arg(30)->Iterations(100)->Unit(benchmark::kMillisecond);

/// From an empty process state to the first main-menu frame that takes a tap, drawing every frame.
void BM_ColdStartToInteractiveMainMenu(benchmark::State& state) {
    if (!TestGL::SharedWindow()) return state.SkipWithError("no GL context");
    Platform::Log::SetConsoleEnabled(false);
    long long frames = 0;
    for (auto _ : state) {
        GameWorld world(GameWorldDef{.seed = 1});
        auto renderer = MakeRenderer(*world.engine);
        frames = 0;
        while (!MainMenuInteractive() && frames < 600) {
            world.Step();
            renderer->Render(kWidth, kHeight);
            ++frames;
        }
        glFinish();
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_ColdStartToInteractiveMainMenu)->Iterations(3)->Unit(benchmark::kMillisecond);

/// A whole level-1 race drawn frame by frame; the counter is the process's peak resident memory.
void BM_RenderedRacePeakMemory(benchmark::State& state) {
    if (!TestGL::SharedWindow()) return state.SkipWithError("no GL context");
    Platform::Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        GameWorld world(GameWorldDef{.seed = 1});
        App::AutoPlay bot(*world.engine, 1);
        auto renderer = MakeRenderer(*world.engine);
        for (int i = 0; i < 60 * 120 && !Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::GameOverUIPanel); ++i) {
            world.Step();
            renderer->Render(kWidth, kHeight);
            glFinish();  // a window's buffer swap waits like this
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RenderedRacePeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
