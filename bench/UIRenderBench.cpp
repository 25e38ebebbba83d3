// The UI pass alone over the busiest screen (the garage: three scrolling lists, bars, texts),
// offscreen at 540×960, with the draw calls one frame takes.

#include <benchmark/benchmark.h>

#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventSystem.h"

#include "../tests/GameWorld.h"
#include "../tests/Platform/GLContext.h"
#include "UIPassTiming.h"

namespace {

void BM_UIPassGarageScreen(benchmark::State& state) {
    if (!TestGL::SharedWindow()) return state.SkipWithError("no GL context");
    Platform::Log::SetConsoleEnabled(false);
    GameWorld world(GameWorldDef{.seed = 1});
    world.RunUntil([] { return Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel); }, 1200);
    Platform::GameObject* button = Platform::GameObject::Find("GarageButton");
    if (!button || !world.engine->Events().Click(*button)) return state.SkipWithError("no garage button");
    world.RunUntil([] { return Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::GarageUIPanel); }, 300);
    world.Step(30);  // faded in

    TimeUIPass(state, world);
}
BENCHMARK(BM_UIPassGarageScreen)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
