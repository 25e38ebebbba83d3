// The testers' log console once it is full (its 200 lines kept, the oldest going for each new
// one): the cost of one more line, and the UI pass over the race menu with the list open.

#include <string>

#include <benchmark/benchmark.h>

#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventSystem.h"
#include "vxAdCompent/Scripts/LogView/LogView.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "../tests/GameWorld.h"
#include "../tests/Platform/GLContext.h"
#include "UIPassTiming.h"

namespace {

const std::string kLine = "服务器包含字段: first_show_ad_time，返回值: 30 #location=3 验证当前广告显示时间：#showAdTime=30";

/// The game at its main menu with the console open and full.
Vx::LogView* FullConsole(GameWorld& world) {
    world.RunUntil([] { return Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel); }, 1200);
    Vx::VxUtils::is_show_log_view = true;
    Vx::VxUtils::showLog("open");
    Platform::GameObject* console = Vx::VxUtils::logOutView.Get();
    Vx::LogView* view = console ? console->GetComponent<Vx::LogView>() : nullptr;
    if (!view) return nullptr;
    view->onBtnShow();
    for (size_t i = 0; i < Vx::LogView::kMaxEntries; ++i) Vx::VxUtils::showLog(kLine + " " + std::to_string(i));
    world.Step();
    return view;
}

void BM_LogViewOneMoreLineWhenFull(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    GameWorld world(GameWorldDef{.seed = 1});
    Vx::LogView* view = FullConsole(world);
    if (!view) return state.SkipWithError("no console");
    int i = 0;
    for (auto _ : state) {
        Vx::VxUtils::showLog(kLine + " " + std::to_string(i++));
        if (i % 50 == 0) {
            state.PauseTiming();
            world.Step();  // the dropped entries go at the end of a frame phase
            state.ResumeTiming();
        }
    }
    state.counters["entries"] = static_cast<double>(view->logItems.size());
}
BENCHMARK(BM_LogViewOneMoreLineWhenFull)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_UIPassFullConsole(benchmark::State& state) {
    if (!TestGL::SharedWindow()) return state.SkipWithError("no GL context");
    Platform::Log::SetConsoleEnabled(false);
    GameWorld world(GameWorldDef{.seed = 1});
    if (!FullConsole(world)) return state.SkipWithError("no console");
    TimeUIPass(state, world);
}
BENCHMARK(BM_UIPassFullConsole)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
