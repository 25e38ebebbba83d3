#pragma once
// Times the UI pass over whatever the world's scene holds on the 540 x 960 headless screen: one
// untimed frame rasterizes the texts, then each iteration draws and finishes. Reports the draw
// calls and the texts cached.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Render/SceneRenderer.h"
#include "Platform/Render/TextRasterizer.h"
#include "Platform/Render/TextureCache.h"
#include "Platform/Render/UIRenderer.h"

#include "../tests/GameWorld.h"

inline void TimeUIPass(benchmark::State& state, GameWorld& world) {
    Platform::ResourceManager& resources = world.engine->Resource();
    Platform::TextureCache textures(resources);
    Platform::TextRasterizer text(resources, Zolvex::AssetUtility::GetFontAsset("SIMHEI"));
    Platform::SceneRenderer meshes(textures, text, resources);
    Platform::UIRenderer ui(textures, text, meshes);
    ui.Draw(world.engine->Scene(), 540, 960);
    glFinish();
    for (auto _ : state) {
        ui.Draw(world.engine->Scene(), 540, 960);
        text.EndFrame();
        glFinish();
    }
    state.counters["draw_calls"] = ui.LastDrawCalls();
    state.counters["cached_texts"] = static_cast<double>(text.CachedTexts());
}
