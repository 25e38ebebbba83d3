#pragma once
// One headless engine for the whole fuzz run, its asset root in the scratch folder, settings in
// memory, and every component the game's and the services' templates name registered.
#include "GameMain/Scripts/Base/GameLauncher.h"
#include "Platform/Core/Engine.h"

#include "tests/fuzz/FuzzInput.h"

namespace Fuzz {

inline Platform::Engine& TheEngine() {
    static Platform::Engine* engine = [] {
        Platform::EngineDef def;
        def.assetRoot = ScratchDir().string();
        Zolvex::GameLauncher::RegisterComponents();
        return new Platform::Engine(def);  // lives to the process's end, as the game's does
    }();
    return *engine;
}

}  // namespace Fuzz
