#pragma once
// The command line of the executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GameMain/Scripts/Utility/GameClock.h"

namespace App {

enum class AudioBackend { Null, OpenAL };
/// How the autoplay bot drives a race: planning its line (the default), only holding the
/// accelerator, or holding it and steering toward random places across the road.
enum class BotDriving { Plan, Hold, Random };
/// The host the services run on: the engine's editor, another host, or Android (the Java stand-in
/// of the host in a JVM started in process).
enum class HostKind { Editor, Other, Android };

struct Screenshot {
    std::string path;
    /// Seconds of frame time since the start; unset: after the last frame.
    std::optional<double> at;
};

struct Options {
    bool headless = false;
    uint64_t seed = 1;
    /// Fixed frame time of headless runs, seconds.
    float dt = 1.f / 60.f;
    /// Frames to run; 0: the runner's default.
    long long frames = 0;
    /// The bot plays; with `races`, it stops after that many races.
    bool autoplay = false;
    int races = 0;
    BotDriving driving = BotDriving::Plan;
    /// Car to race with (0..6), owned and equipped for this run; the bot then buys nothing.
    std::optional<int> car;
    /// Balance report file (JSON); empty: none.
    std::string reportPath;
    /// Level to play from (overrides the saved level for this run).
    std::optional<int> level;
    /// Folder of the save database; empty: the user's data folder.
    std::string dataDir;
    /// Folder holding the game's "Assets" folder; empty: the project's own.
    std::string assetRoot;
    /// Trace file; empty: no trace.
    std::string tracePath;
    /// Timed input file; empty: none.
    std::string scriptPath;
    AudioBackend audio = AudioBackend::Null;
    /// With --headless: the WAV file that records what the game plays, mixed in game time through
    /// an OpenAL loopback device (the run is not paced to the wall clock); empty: no recording.
    std::string recordSoundPath;
    HostKind host = HostKind::Editor;
    /// Ads-off mode of the services: no ad is requested of any host, rewarded videos pay at once.
    bool adsOff = false;
    /// The game's local date and time at the start of the run, advancing with the frames; unset:
    /// the system clock.
    std::optional<Zolvex::LocalDateTime> now;
    /// Base URL of the analytics service; empty: the deployment setting.
    std::string analyticsUrl;
    /// Frames whose work takes longer than this many seconds of wall time are traced as
    /// "frame.slow"; none: no such events.
    std::optional<double> slowFrameSeconds;
    /// The services' on-screen log console is on for the run, whatever the configuration says.
    bool logView = false;
    /// Pictures to take, in the order given (the n-th --screenshot-at times the n-th --screenshot).
    std::vector<Screenshot> screenshots;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    /// Empty on success; otherwise what was wrong with the command line.
    std::string error;
};

/// Parses the arguments after the program name.
ParseResult ParseCommandLine(const std::vector<std::string>& args);
/// The usage text.
std::string Usage();
/// The program's version text.
const char* Version();
/// The user's data folder for the save database ($XDG_DATA_HOME/zolvex or ~/.local/share/zolvex).
std::string DefaultDataDir();

}  // namespace App
