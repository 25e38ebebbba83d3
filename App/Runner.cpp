#include "App/Runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/AutoPlay.h"
#include "App/BalanceReport.h"
#include "App/DataFolderLock.h"
#include "App/Display.h"
#include "App/HostSelection.h"
#include "App/InputScript.h"
#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameLauncher.h"
#include "GameMain/Scripts/Base/GameStartFailure.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/Utility/GameClock.h"
#include "Platform/Audio/OpenALAudioDevice.h"
#include "Platform/Audio/SoundRecorder.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"
#include "Platform/Framework/EntityManager.h"
#include "Platform/Framework/Procedure.h"
#include "vxAdCompent/Scripts/Tools/VxHostMessages.h"
#include "vxAdCompent/Scripts/Tools/VxSettings.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace App {

namespace {

using Clock = std::chrono::steady_clock;

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

bool ReadScript(const std::string& path, std::vector<ScriptAction>& actions) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "zolvex: cannot read the script '%s': it is a folder\n", path.c_str());
        return false;
    }
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    int readError = file ? 0 : errno;
    if (file) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        if (std::ferror(file)) readError = errno != 0 ? errno : EIO;
        std::fclose(file);
    }
    if (readError != 0) {
        std::fprintf(stderr, "zolvex: cannot read the script '%s': %s\n", path.c_str(), std::strerror(readError));
        return false;
    }
    std::string error;
    if (!ParseInputScript(text, actions, error)) {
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

// The run's sound: the device the engine plays on (null: silent) and, asked for, the recording
// of it in game time.
struct Sound {
    std::shared_ptr<Platform::AudioDevice> device;
    std::unique_ptr<Platform::SoundRecorder> recorder;
};

/// Opens the sound the options ask for. A recording mixes on a loopback device; false, said on
/// stderr, when it cannot start. A real-time device that does not open leaves the run silent.
bool OpenAudio(const Options& options, const std::string& dataDir, Sound& sound) {
    std::string error;
    if (!options.recordSoundPath.empty()) {
        auto device = Platform::OpenALAudioDevice::OpenLoopback(error);
        if (!device) {
            std::fprintf(stderr, "zolvex: cannot record the sound into '%s': %s\n", options.recordSoundPath.c_str(),
                         error.c_str());
            return false;
        }
        sound.recorder = Platform::SoundRecorder::Open(device, options.recordSoundPath, error);
        if (!sound.recorder) {
            std::fprintf(stderr, "zolvex: %s\n", error.c_str());
            return false;
        }
        sound.device = std::move(device);
        std::printf("zolvex: recording the sound into %s in game time\n", options.recordSoundPath.c_str());
        return true;
    }
    if (options.audio != AudioBackend::OpenAL) return true;
    PrepareWaveRecording(dataDir);
    auto device = Platform::OpenALAudioDevice::Open(error);
    if (!device) std::fprintf(stderr, "zolvex: no sound (%s); playing silently\n", error.c_str());
    sound.device = std::move(device);
    return true;
}

/// Records each frame's time of sound as the frame begins, so a sound started at a frame's time
/// sits at that time in the recording.
void RecordEachFrame(Platform::Engine& engine, Platform::SoundRecorder* recorder) {
    if (!recorder) return;
    engine.AddFrameHook(Platform::FramePhase::Input,
                        [&engine, recorder](float) { recorder->Advance(engine.Time().UnscaledDeltaTime()); });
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

/// Opens the trace file when `path` names one; false, said on stderr, when it cannot be written.
bool OpenTrace(const std::string& path) {
    if (path.empty()) return true;
    std::string error;
    if (Platform::Trace::Open(path, &error)) return true;
    std::fprintf(stderr, "zolvex: %s\n", error.c_str());
    return false;
}

// How the run shows itself and who plays.
struct Mode {
    bool windowed = false;
    bool autoplay = false;
};

/// The mode the options ask for; with no display to show a window on, a headless autoplay race (said in one line).
Mode ChooseMode(const Options& options) {
    Mode mode{.windowed = !options.headless, .autoplay = options.autoplay};
    if (mode.windowed && !HasDisplay()) {
        std::printf("zolvex: no display found; playing a headless autoplay race instead.\n");
        mode = Mode{.windowed = false, .autoplay = true};
    }
    return mode;
}

/// The window, else an offscreen one for screenshots, else null; no window: headless autoplay; no screenshots: status 1.
std::unique_ptr<Display> OpenDisplay(Platform::Engine& engine, const Options& options, Mode& mode, int& status) {
    bool shots = !options.screenshots.empty();
    if (!mode.windowed && !shots) return nullptr;
    std::string error;
    std::unique_ptr<Display> display = Display::Open(engine, !mode.windowed, error);
    if (!display && mode.windowed) {
        std::printf("zolvex: cannot open a window (%s); playing a headless autoplay race instead.\n", error.c_str());
        mode = Mode{.windowed = false, .autoplay = true};
        if (shots) display = Display::Open(engine, true, error);
    }
    if (!display && shots) {
        std::fprintf(stderr, "zolvex: cannot take screenshots: %s\n", error.c_str());
        status = 1;
    }
    return display;
}

/// SIGINT and SIGTERM end the run as the window's close button does: the frame in hand finishes,
/// the progress is saved and the trace closed. The handlers are the default ones again after the
/// run, so a second signal during the shutdown itself still ends the process.
class StopSignals {
public:
    StopSignals() {
        struct sigaction action = {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        s_Received = 0;
        sigaction(SIGINT, &action, &m_OldInt);
        sigaction(SIGTERM, &action, &m_OldTerm);
    }
    ~StopSignals() {
        sigaction(SIGINT, &m_OldInt, nullptr);
        sigaction(SIGTERM, &m_OldTerm, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// The signal that asked the run to stop, or 0.
    static int Received() { return s_Received; }

private:
    static void OnSignal(int signal) { s_Received = signal; }
    static inline volatile std::sig_atomic_t s_Received = 0;
    struct sigaction m_OldInt = {}, m_OldTerm = {};
};

/// Takes the window's events into the input phase of every frame; `closed` turns true once the window is closed.
void PumpWindowEvents(Platform::Engine& engine, Display* display, bool& closed) {
    if (!display) return;
    engine.AddFrameHook(Platform::FramePhase::Input, [display, &closed](float) {
        if (!display->PumpEvents()) closed = true;
    });
}

// How long the run goes.
struct RunLength {
    int races = 0;         // races for the bot to finish (0: no count)
    long long frames = 0;  // frames at most (-1: until the window closes or the game quits)
};

/// The options' frame or race count; a headless autoplay run with neither plays one race.
RunLength ChooseLength(const Options& options, const Mode& mode) {
    RunLength length;
    length.races = options.races > 0 ? options.races : (mode.autoplay && !mode.windowed && options.frames == 0 ? 1 : 0);
    // A race runs well under ten minutes of game time; past that the run is stopped as stuck.
    length.frames = options.frames > 0 ? options.frames
                    : length.races > 0 ? static_cast<long long>(length.races) * static_cast<long long>(600.f / options.dt)
                    : mode.windowed    ? -1
                                       : 600;
    return length;
}

/// Draws the frames shown (all windowed; headless, those with a screenshot due) and writes each screenshot as it falls due.
class ScreenshotSchedule {
public:
    ScreenshotSchedule(Platform::Engine& engine, Display* display, std::vector<Screenshot> shots, bool windowed)
        : m_Display(display), m_Pending(std::move(shots)), m_Windowed(windowed) {
        if (m_Display) engine.AddFrameHook(Platform::FramePhase::Render, [this](float) { Draw(); });
    }
    ScreenshotSchedule(const ScreenshotSchedule&) = delete;
    ScreenshotSchedule& operator=(const ScreenshotSchedule&) = delete;

    /// Counts the frame time of the frame about to run.
    void Advance(float dt) { m_Elapsed += dt; }
    /// Writes the screenshots still pending (without a time, or timed past the end) from the last frame.
    void Finish() {
        if (!m_Display) return;
        for (const Screenshot& shot : m_Pending) {
            m_Display->Render();
            Write(shot.path);
        }
        m_Pending.clear();
    }
    /// False once a screenshot could not be written (each failure is said on stderr).
    bool Ok() const { return m_Ok; }
    /// Whether a screenshot with a time is still to be taken.
    bool TimedPending() const {
        return m_Display && std::any_of(m_Pending.begin(), m_Pending.end(), [](const Screenshot& s) { return s.at.has_value(); });
    }

private:
    bool Due(const Screenshot& shot) const { return shot.at && *shot.at <= m_Elapsed + 1e-9; }

    void Draw() {
        bool due = std::any_of(m_Pending.begin(), m_Pending.end(), [&](const Screenshot& s) { return Due(s); });
        if (!m_Windowed && !due) return;
        m_Display->Render();
        for (auto it = m_Pending.begin(); it != m_Pending.end();) {
            if (Due(*it)) {
                Write(it->path);
                it = m_Pending.erase(it);
            } else {
                ++it;
            }
        }
        m_Display->Present();
    }

    void Write(const std::string& path) {
        std::string error;
        if (m_Display->Capture(path, error)) {
            std::printf("  screenshot %s\n", path.c_str());
        } else {
            std::fprintf(stderr, "zolvex: %s\n", error.c_str());
            m_Ok = false;
        }
    }

    Display* m_Display;
    std::vector<Screenshot> m_Pending;
    bool m_Windowed;
    double m_Elapsed = 0.0;
    bool m_Ok = true;
};

/// Each frame's time step (windowed: the real time, at most 0.1 s; else the fixed one) and the waits of paced runs.
class FramePacer {
public:
    FramePacer(float fixedDt, bool windowed, bool paced, const Display* display)
        : m_FixedDt(fixedDt), m_Windowed(windowed), m_Sleeps(paced && !(display && display->HasVsync())) {}

    /// The time step of the frame about to run; marks its start.
    float Begin() {
        float dt = m_FixedDt;
        if (m_Windowed) {
            Clock::time_point now = Clock::now();
            dt = std::clamp(std::chrono::duration<float>(now - m_Last).count(), 0.f, kMaxWindowedDelta);
            m_Last = now;
        }
        m_FrameStart = Clock::now();
        return dt;
    }
    /// Paced without vsync, sleeps out the frame's budget: 1/60 s windowed, the fixed step headless.
    void End() const {
        if (!m_Sleeps) return;
        double budget = m_Windowed ? kFrameCap : m_FixedDt;
        std::this_thread::sleep_until(m_FrameStart + std::chrono::duration<double>(budget));
    }

private:
    // Windowed frames never step more than this, so a stall (a dragged window, a breakpoint) does
    // not launch the cars through the road.
    static constexpr float kMaxWindowedDelta = 0.1f;
    static constexpr double kFrameCap = 1.0 / 60.0;

    float m_FixedDt;
    bool m_Windowed;
    bool m_Sleeps;
    Clock::time_point m_Last = Clock::now();
    Clock::time_point m_FrameStart;
};

/// Runs one frame; with `slowSeconds`, a frame whose work takes longer than that of wall time is
/// traced as "frame.slow" (seconds), so a frame held up by anything (the network among them) shows.
void TimedFrame(Platform::Engine& engine, float dt, std::optional<double> slowSeconds) {
    Clock::time_point start = Clock::now();
    engine.Frame(dt);
    if (!slowSeconds || !Platform::Trace::IsOpen()) return;
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds > *slowSeconds) Platform::Trace::Emit("frame.slow", {{"seconds", seconds}});
}

/// Whether the bot has played its races: the next level's main menu is open (its opening saved the last reward).
bool RacesDone(const AutoPlay* bot, int races, const ProgressPrinter& progress) {
    return bot && races > 0 && bot->RacesCompleted() >= races && progress.Procedure() == "ProcedureMenu" &&
           Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel);
}

/// Prints how the run ended (races left unfinished, frames, game time, level, entities); false when races were left.
bool Report(Platform::Engine& engine, const AutoPlay* bot, int races) {
    bool finished = !(bot && races > 0 && bot->RacesCompleted() < races);
    if (int signal = StopSignals::Received(); signal != 0) {
        std::printf("zolvex: stopped by %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
        if (!finished) std::printf("zolvex: the autoplay run was stopped after %d of %d races\n", bot->RacesCompleted(), races);
    } else if (!finished) {
        std::printf("zolvex: the autoplay run stopped after %d of %d races: a race did not finish in time\n",
                    bot->RacesCompleted(), races);
    }
    std::printf("ran %lld frames (%.2f s of game time); level %d; %zu entities shown\n", engine.Time().FrameCount(),
                engine.Time().GameTime(), Zolvex::GameData::Instance().Gamepass, engine.Entity().GetAllLoadedEntities().size());
    return finished;
}

}  // namespace

int Run(const Options& options) {
    Mode mode = ChooseMode(options);
    std::vector<ScriptAction> script;
    if (!options.scriptPath.empty() && !ReadScript(options.scriptPath, script)) return 2;
    if (std::string hostError; !SelectHost(options.host, hostError)) {
        std::fprintf(stderr, "zolvex: %s\n", hostError.c_str());
        return 1;
    }
    if (!OpenTrace(options.tracePath)) return 1;

    // A second run on the same folder would save over this one's progress: it stops before touching the folder.
    std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    DataFolderLock folderLock;
    if (std::string lockError; !folderLock.Acquire(dataDir, lockError)) {
        std::fprintf(stderr, "zolvex: %s\n", lockError.c_str());
        Platform::Trace::Close();
        return 1;
    }

    Platform::EngineDef def;
    def.seed = options.seed;
    def.assetRoot = options.assetRoot;
    def.settingsPath = (std::filesystem::path(dataDir) / "zolvex.db").string();
    Sound sound;
    if (!OpenAudio(options, dataDir, sound)) {
        Platform::Trace::Close();
        return 1;
    }
    def.audioDevice = sound.device;
    int status = 0;
    {
        Platform::Engine engine(def);
        std::unique_ptr<Display> display = OpenDisplay(engine, options, mode, status);
        RunLength length = ChooseLength(options, mode);

        Vx::VxHostMessages::Install(engine);
        Vx::VxUtils::openAd = !options.adsOff;
        Vx::VxSettings::SetAnalyticsUrl(options.analyticsUrl);
        Vx::VxUtils::logViewForRun = options.logView;
        Zolvex::GameLauncher::Boot(engine);
        if (options.now) Zolvex::GameClock::Set(*options.now);
        if (options.level) Zolvex::GameData::Instance().Gamepass = *options.level;
        if (options.car) {
            Zolvex::GameData::Instance().PlayerCar[*options.car] = true;
            Zolvex::GameData::Instance().NowCar = *options.car;
        }
        std::unique_ptr<AutoPlay> bot =
            mode.autoplay ? std::make_unique<AutoPlay>(engine, options.seed, options.driving, !options.car) : nullptr;
        std::unique_ptr<BalanceReport> report = options.reportPath.empty() ? nullptr : std::make_unique<BalanceReport>(engine);
        std::unique_ptr<InputScriptPlayer> scriptPlayer =
            script.empty() ? nullptr : std::make_unique<InputScriptPlayer>(engine, std::move(script));
        bool closed = false;
        PumpWindowEvents(engine, display.get(), closed);
        ScreenshotSchedule shots(engine, display.get(), options.screenshots, mode.windowed);
        RecordEachFrame(engine, sound.recorder.get());

        // Windowed runs and runs with real-time sound keep to the wall clock; a recording keeps game time.
        FramePacer pacer(options.dt, mode.windowed, mode.windowed || (def.audioDevice != nullptr && !sound.recorder),
                         display.get());
        ProgressPrinter progress;
        StopSignals stopSignals;
        for (long long i = 0; (length.frames < 0 || i < length.frames) && !engine.QuitRequested() && !closed &&
                              StopSignals::Received() == 0;
             ++i) {
            float dt = pacer.Begin();
            shots.Advance(dt);
            TimedFrame(engine, dt, options.slowFrameSeconds);
            progress.Frame(engine);
            if (RacesDone(bot.get(), length.races, progress)) break;
            // A game that cannot start ends a headless run once its timed screenshots are taken;
            // a window keeps the message until the player closes it.
            if (!mode.windowed && Zolvex::GameStartFailure::Failed() && !shots.TimedPending()) break;
            // A trace or sound recording that can no longer be written stops the run: what it was asked to record is lost.
            if (Platform::Trace::WriteFailed()) break;
            if (sound.recorder && !sound.recorder->Error().empty()) break;
            Platform::Trace::Flush();
            pacer.End();
        }
        shots.Finish();
        if (!shots.Ok()) status = 1;
        if (std::string error; sound.recorder && !sound.recorder->Finish(error)) {
            std::fprintf(stderr, "zolvex: %s\n", error.c_str());
            status = 1;
        }
        if (Zolvex::GameStartFailure::Failed()) {
            std::fprintf(stderr, "zolvex: %s\n", Zolvex::GameStartFailure::Message().c_str());
            status = 1;
        }
        if (!Report(engine, bot.get(), length.races)) status = 1;
        if (std::string error; report && !report->Write(options.reportPath, error)) {
            std::fprintf(stderr, "zolvex: %s\n", error.c_str());
            status = 1;
        }

        bot.reset();
        scriptPlayer.reset();
        Zolvex::GameLauncher::Shutdown(engine);
        display.reset();
    }
    if (std::string error; !Platform::Trace::Close(&error)) {
        std::fprintf(stderr, "zolvex: %s\n", error.c_str());
        status = 1;
    }
    return status;
}

}  // namespace App
