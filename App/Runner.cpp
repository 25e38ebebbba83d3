#include "App/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameLauncher.h"
#include "Platform/Engine.h"
#include "Platform/Log.h"
#include "Platform/Trace.h"

namespace App {

namespace {
bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}
}  // namespace

int Run(const Options& options) {
    bool headless = options.headless;
    if (!headless) {
        if (!HasDisplay()) std::printf("zolvex: no display found; running headless instead.\n");
        else std::printf("zolvex: this build has no window yet; running headless instead.\n");
        headless = true;
    }

    if (!options.tracePath.empty()) {
        std::string error;
        if (!Platform::Trace::Open(options.tracePath, &error)) {
            std::fprintf(stderr, "zolvex: %s\n", error.c_str());
            return 1;
        }
    }

    std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    Platform::EngineDef def;
    def.seed = options.seed;
    def.settingsPath = (std::filesystem::path(dataDir) / "zolvex.db").string();
    int status = 0;
    {
        Platform::Engine engine(def);
        Zolvex::GameLauncher::Boot(engine);
        if (options.level) Zolvex::GameData::Instance().Gamepass = *options.level;

        long long frames = options.frames > 0 ? options.frames : 600;
        std::string lastProcedure;
        for (long long i = 0; i < frames && !engine.QuitRequested(); ++i) {
            engine.Frame(options.dt);
            Platform::Procedure* current = engine.Procedure().CurrentProcedure();
            std::string name = current ? current->Name() : "";
            if (name != lastProcedure) {
                std::printf("frame %lld: %s\n", engine.time().FrameCount(), name.c_str());
                lastProcedure = name;
            }
        }
        std::printf("ran %lld frames (%.2f s of game time); level %d; %zu entities shown\n", engine.time().FrameCount(),
                    engine.time().GameTime(), Zolvex::GameData::Instance().Gamepass,
                    engine.Entity().GetAllLoadedEntities().size());
        Zolvex::GameLauncher::Shutdown(engine);
    }
    Platform::Trace::Close();
    return status;
}

}  // namespace App
