#include "App/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "GameMain/Scripts/Base/GameData.h"
#include "App/AutoPlay.h"
#include "GameMain/Scripts/Base/GameLauncher.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/UI/UIExtension.h"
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
    bool autoplay = options.autoplay;
    if (!headless) {
        if (!HasDisplay()) std::printf("zolvex: no display found; playing a headless autoplay race instead.\n");
        else std::printf("zolvex: this build has no window yet; playing a headless autoplay race instead.\n");
        headless = true;
        autoplay = true;
    }
    int races = options.races > 0 ? options.races : (autoplay && options.frames == 0 ? 1 : 0);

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
        std::unique_ptr<AutoPlay> bot = autoplay ? std::make_unique<AutoPlay>(engine, options.seed) : nullptr;

        // A race runs well under ten minutes of game time; past that the run is stopped as stuck.
        long long frames = options.frames > 0 ? options.frames
                           : races > 0         ? static_cast<long long>(races) * static_cast<long long>(600.f / options.dt)
                                               : 600;
        std::string lastProcedure;
        bool racing = false, over = false;
        long long i = 0;
        for (; i < frames && !engine.QuitRequested(); ++i) {
            engine.Frame(options.dt);
            Platform::Procedure* current = engine.Procedure().CurrentProcedure();
            std::string name = current ? current->Name() : "";
            if (name != lastProcedure) {
                std::printf("frame %lld: %s\n", engine.time().FrameCount(), name.c_str());
                lastProcedure = name;
            }
            if (Zolvex::GameExtension::IsGame != racing) {
                racing = Zolvex::GameExtension::IsGame;
                if (racing) std::printf("  race at level %d started\n", Zolvex::GameData::Instance().Gamepass);
            }
            if (Zolvex::GameExtension::GameOver != over) {
                over = Zolvex::GameExtension::GameOver;
                if (over) {
                    std::printf("  finished in rank %d after %.1f s of game time\n", Zolvex::GameExtension::Ranking,
                                engine.time().GameTime());
                }
            }
            // Done once the next level's main menu is open: its opening saved the last reward.
            if (bot && races > 0 && bot->RacesCompleted() >= races && name == "ProcedureMenu" &&
                Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel)) {
                break;
            }
        }
        if (bot && races > 0 && bot->RacesCompleted() < races) {
            std::printf("zolvex: the autoplay run stopped after %d of %d races: a race did not finish in time\n",
                        bot->RacesCompleted(), races);
            status = 1;
        }
        std::printf("ran %lld frames (%.2f s of game time); level %d; %zu entities shown\n", engine.time().FrameCount(),
                    engine.time().GameTime(), Zolvex::GameData::Instance().Gamepass,
                    engine.Entity().GetAllLoadedEntities().size());
        bot.reset();
        Zolvex::GameLauncher::Shutdown(engine);
    }
    Platform::Trace::Close();
    return status;
}

}  // namespace App
