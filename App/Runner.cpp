#include "App/Runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "App/AutoPlay.h"
#include "App/Display.h"
#include "App/InputScript.h"
#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameLauncher.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Audio/OpenALAudioDevice.h"
#include "Platform/Core/Trace.h"
#include "Platform/Framework/Procedure.h"
#include "Platform/Framework/EntityManager.h"

namespace App {

namespace {

using Clock = std::chrono::steady_clock;

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

// Windowed frames never step more than this, so a stall (a dragged window, a breakpoint) does
// not launch the cars through the road.
constexpr float kMaxWindowedDelta = 0.1f;
constexpr double kFrameCap = 1.0 / 60.0;

bool ReadScript(const std::string& path, std::vector<ScriptAction>& actions) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "zolvex: cannot read the script '%s'\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    if (!ParseInputScript(text.str(), actions, error)) {
        std::fprintf(stderr, "zolvex: script '%s' %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// OpenAL Soft's wave driver writes only to a file named in its configuration. Asked for it with
// no configuration of the tester's own, the game records into zolvex-sound.wav in the folder it
// was started from, through a small configuration file in the data folder.
void PrepareWaveRecording(const std::string& dataDir) {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    const char* conf = std::getenv("ALSOFT_CONF");
    if (!drivers || std::string(drivers).find("wave") == std::string::npos || (conf && *conf)) return;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::filesystem::path confPath = std::filesystem::path(dataDir) / "alsoft-wave.conf";
    std::filesystem::path wavPath = std::filesystem::absolute("zolvex-sound.wav", ec);
    std::ofstream out(confPath);
    out << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\nhrtf=false\n"
        << "[wave]\nfile=" << wavPath.string() << "\n";
    if (!out) {
        std::fprintf(stderr, "zolvex: cannot write '%s' for the wave sound driver\n", confPath.string().c_str());
        return;
    }
    setenv("ALSOFT_CONF", confPath.c_str(), 1);
    std::printf("zolvex: recording the sound into %s\n", wavPath.string().c_str());
}

std::shared_ptr<Platform::AudioDevice> OpenAudio(AudioBackend backend, const std::string& dataDir) {
    if (backend != AudioBackend::OpenAL) return nullptr;
    PrepareWaveRecording(dataDir);
    std::string error;
    auto device = Platform::OpenALAudioDevice::Open(error);
    if (!device) std::fprintf(stderr, "zolvex: no sound (%s); playing silently\n", error.c_str());
    return device;
}

// Prints what a person watching the console wants to know: procedures, race start and end.
class ProgressPrinter {
public:
    void Frame(Platform::Engine& engine) {
        Platform::Procedure* current = engine.Procedure().CurrentProcedure();
        std::string name = current ? current->Name() : "";
        if (name != m_Procedure) {
            std::printf("frame %lld: %s\n", engine.Time().FrameCount(), name.c_str());
            m_Procedure = name;
        }
        if (Zolvex::GameExtension::IsGame != m_Racing) {
            m_Racing = Zolvex::GameExtension::IsGame;
            if (m_Racing) std::printf("  race at level %d started\n", Zolvex::GameData::Instance().Gamepass);
        }
        if (Zolvex::GameExtension::GameOver != m_Over) {
            m_Over = Zolvex::GameExtension::GameOver;
            if (m_Over)
                std::printf("  finished in rank %d after %.1f s of game time\n", Zolvex::GameExtension::Ranking,
                            engine.Time().GameTime());
        }
        std::fflush(stdout);
    }
    const std::string& Procedure() const { return m_Procedure; }

private:
    std::string m_Procedure;
    bool m_Racing = false;
    bool m_Over = false;
};

}  // namespace

int Run(const Options& options) {
    bool windowed = !options.headless;
    bool autoplay = options.autoplay;
    if (windowed && !HasDisplay()) {
        std::printf("zolvex: no display found; playing a headless autoplay race instead.\n");
        windowed = false;
        autoplay = true;
    }

    std::vector<ScriptAction> script;
    if (!options.scriptPath.empty() && !ReadScript(options.scriptPath, script)) return 2;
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
    def.audioDevice = OpenAudio(options.audio, dataDir);
    int status = 0;
    {
        Platform::Engine engine(def);
        std::unique_ptr<Display> display;
        if (windowed || !options.screenshots.empty()) {
            std::string error;
            display = Display::Open(engine, !windowed, error);
            if (!display && windowed) {
                std::printf("zolvex: cannot open a window (%s); playing a headless autoplay race instead.\n", error.c_str());
                windowed = false;
                autoplay = true;
                if (!options.screenshots.empty()) display = Display::Open(engine, true, error);
            }
            if (!display && !options.screenshots.empty()) {
                std::fprintf(stderr, "zolvex: cannot take screenshots: %s\n", error.c_str());
                status = 1;
            }
        }
        int races = options.races > 0 ? options.races : (autoplay && !windowed && options.frames == 0 ? 1 : 0);

        Zolvex::GameLauncher::Boot(engine);
        if (options.level) Zolvex::GameData::Instance().Gamepass = *options.level;
        std::unique_ptr<AutoPlay> bot = autoplay ? std::make_unique<AutoPlay>(engine, options.seed) : nullptr;
        std::unique_ptr<InputScriptPlayer> scriptPlayer =
            script.empty() ? nullptr : std::make_unique<InputScriptPlayer>(engine, std::move(script));

        // Screenshots come due by frame time; each is drawn and written in its frame's render phase.
        std::vector<Screenshot> pending = options.screenshots;
        double elapsed = 0.0;
        bool closed = false;
        auto writeShot = [&](const std::string& path) {
            std::string error;
            if (display->Capture(path, error)) {
                std::printf("  screenshot %s\n", path.c_str());
            } else {
                std::fprintf(stderr, "zolvex: %s\n", error.c_str());
                status = 1;
            }
        };
        if (display) {
            engine.AddFrameHook(Platform::FramePhase::Input, [&](float) {
                if (!display->PumpEvents()) closed = true;
            });
            engine.AddFrameHook(Platform::FramePhase::Render, [&](float) {
                bool due = std::any_of(pending.begin(), pending.end(),
                                       [&](const Screenshot& s) { return s.at && *s.at <= elapsed + 1e-9; });
                if (!windowed && !due) return;
                display->Render();
                for (auto it = pending.begin(); it != pending.end();) {
                    if (it->at && *it->at <= elapsed + 1e-9) {
                        writeShot(it->path);
                        it = pending.erase(it);
                    } else {
                        ++it;
                    }
                }
                display->Present();
            });
        }

        // A race runs well under ten minutes of game time; past that the run is stopped as stuck.
        long long frames = options.frames > 0 ? options.frames
                           : races > 0         ? static_cast<long long>(races) * static_cast<long long>(600.f / options.dt)
                           : windowed          ? -1
                                               : 600;
        // Windowed runs and runs with real sound keep to the wall clock.
        bool paced = windowed || (def.audioDevice != nullptr);
        ProgressPrinter progress;
        Clock::time_point last = Clock::now();
        for (long long i = 0; (frames < 0 || i < frames) && !engine.QuitRequested() && !closed; ++i) {
            float dt = options.dt;
            if (windowed) {
                Clock::time_point now = Clock::now();
                dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.f, kMaxWindowedDelta);
                last = now;
            }
            elapsed += dt;
            Clock::time_point frameStart = Clock::now();
            engine.Frame(dt);
            progress.Frame(engine);
            // Done once the next level's main menu is open: its opening saved the last reward.
            if (bot && races > 0 && bot->RacesCompleted() >= races && progress.Procedure() == "ProcedureMenu" &&
                Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel)) {
                break;
            }
            if (paced && !(display && display->HasVsync())) {
                double budget = windowed ? kFrameCap : options.dt;
                std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(budget));
            }
        }
        if (display) {
            // Screenshots without a time (or past the end) show the last frame.
            for (const Screenshot& shot : pending) {
                display->Render();
                writeShot(shot.path);
            }
        }
        if (bot && races > 0 && bot->RacesCompleted() < races) {
            std::printf("zolvex: the autoplay run stopped after %d of %d races: a race did not finish in time\n",
                        bot->RacesCompleted(), races);
            status = 1;
        }
        std::printf("ran %lld frames (%.2f s of game time); level %d; %zu entities shown\n", engine.Time().FrameCount(),
                    engine.Time().GameTime(), Zolvex::GameData::Instance().Gamepass,
                    engine.Entity().GetAllLoadedEntities().size());
        bot.reset();
        scriptPlayer.reset();
        Zolvex::GameLauncher::Shutdown(engine);
        display.reset();
    }
    Platform::Trace::Close();
    return status;
}

}  // namespace App
