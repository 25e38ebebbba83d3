#pragma once
// A bare engine for the engine-core suites: an asset root in a scratch folder, settings kept
// in memory, fixed 1/60 s frames, a given audio device or a silent one, and helpers to write
// assets and record trace events.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Engine.h"

#include "TempDir.h"
#include "Trace.h"

struct EngineWorld {
    explicit EngineWorld(Platform::ResourceMode mode = Platform::ResourceMode::Editor, uint64_t seed = 1,
                         std::shared_ptr<Platform::AudioDevice> audioDevice = nullptr)
        : engine(Def(dir, mode, seed, std::move(audioDevice))) {}

    /// Runs `frames` frames of 1/60 s.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.f / 60.f);
    }
    /// Writes an asset file ("Assets/...") under the asset root, creating its folders.
    void WriteAsset(const std::string& assetName, std::string_view text) {
        std::filesystem::path path = dir.Path() / assetName;
        std::filesystem::create_directories(path.parent_path());
        WriteFileBytes(path.string(), text);
    }

    static Platform::EngineDef Def(const TempDir& dir, Platform::ResourceMode mode, uint64_t seed,
                                   std::shared_ptr<Platform::AudioDevice> audioDevice) {
        Platform::EngineDef def;
        def.assetRoot = dir.Path().string();
        def.resourceMode = mode;
        def.seed = seed;
        def.audioDevice = std::move(audioDevice);
        return def;
    }

    TempDir dir;  // made before the engine and removed after it
    Platform::Engine engine;
};
