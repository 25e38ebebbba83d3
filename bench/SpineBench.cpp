// Loading the five data tables, and one headless frame of the race loop with its entities.

#include <fstream>
#include <sstream>

#include <benchmark/benchmark.h>

#include "GameMain/Scripts/DataTable/DRAudioClip.h"
#include "GameMain/Scripts/DataTable/DRCarDate.h"
#include "GameMain/Scripts/DataTable/DREntity.h"
#include "GameMain/Scripts/DataTable/DRScene.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/DataTable.h"

#include "../tests/GameWorld.h"

namespace {

std::string ReadTable(const char* name) {
    std::ifstream in(std::string(ZOLVEX_SOURCE_DIR) + "/Assets/GameMain/DataTables/" + name + ".txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class T>
void Parse(const std::string& text) {
    Platform::DataTable<T> table("", "bench");
    std::string error;
    bool ok = table.ParseData(std::string_view(text), &error);
    benchmark::DoNotOptimize(ok);
}

void BM_ParseFiveTables(benchmark::State& state) {
    std::string audio = ReadTable("AudioClip"), cars = ReadTable("CarDate"), entities = ReadTable("Entity"),
                scenes = ReadTable("Scene"), screens = ReadTable("UIPanel");
    for (auto _ : state) {
        Parse<Zolvex::DRAudioClip>(audio);
        Parse<Zolvex::DRCarDate>(cars);
        Parse<Zolvex::DREntity>(entities);
        Parse<Zolvex::DRScene>(scenes);
        Parse<Zolvex::DRUIPanel>(screens);
    }
}
BENCHMARK(BM_ParseFiveTables);

/// From launch to the end of the preload: the five tables, the configuration and the font read
/// from disk through the resource manager and the event pool.
void BM_PreloadThroughTheEngine(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        GameWorld world;
        world.RunUntil([&] { return world.engine->Procedure().CurrentProcedure()->Name() == "ProcedureMenu"; }, 100);
    }
}
BENCHMARK(BM_PreloadThroughTheEngine)->Unit(benchmark::kMicrosecond);

void BM_SpineFrameAtTheMainMenu(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    GameWorld world;
    world.RunUntil([] { return Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel); }, 300);
    for (auto _ : state) world.Step();
    state.counters["entities"] = static_cast<double>(world.engine->Entity().GetAllLoadedEntities().size());
}
BENCHMARK(BM_SpineFrameAtTheMainMenu);

}  // namespace
