// The 3D pass alone over a racing frame: six cars on the heaviest track, drawn offscreen at
// 540×960 (llvmpipe where there is no GPU). Each iteration waits for the frame to finish, so the
// time is the whole frame's, not only its submission; it is printed against a clear-and-finish
// frame of the same size ("x_floor").

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Core/Log.h"
#include "Platform/Render/SceneRenderer.h"
#include "Platform/Render/TextRasterizer.h"
#include "Platform/Render/TextureCache.h"

#include "GLFloor.h"

#include "../tests/GameWorld.h"
#include "../tests/Platform/GLContext.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

void BM_SceneRendererRaceFrameSixCarsHeaviestTrack(benchmark::State& state) {
    if (!TestGL::SharedWindow()) return state.SkipWithError("no GL context");
    Platform::Log::SetConsoleEnabled(false);
    GameWorld world(GameWorldDef{.seed = 3});
    Zolvex::GameData::Instance().Gamepass = 30;
    world.RunUntil([] { return Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel); }, 300);
    world.Step();
    auto* menu = world.Current<Zolvex::ProcedureMenu>();
    world.engine->AddFrameHook(Platform::FramePhase::Input, [&world](float) {
        world.engine->Input().PointerDown({270.f, 400.f});
    });
    Zolvex::GameExtension::IsGame = true;
    menu->StartGame();
    world.Step(120);

    Platform::TextureCache textures(world.engine->Resource());
    Platform::TextRasterizer text(world.engine->Resource(), Zolvex::AssetUtility::GetFontAsset("SIMHEI"));
    Platform::SceneRenderer scene(textures, text, world.engine->Resource());
    scene.Draw(world.engine->Scene(), kWidth, kHeight);  // uploads and font faces out of the timing
    glFinish();
    BenchGL::TimeAgainstFloor(state, kWidth, kHeight, [&] { scene.Draw(world.engine->Scene(), kWidth, kHeight); });
    state.counters["meshes"] = scene.LastDrawCount();
    state.counters["triangles"] = scene.LastTriangleCount();
}
BENCHMARK(BM_SceneRendererRaceFrameSixCarsHeaviestTrack)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
