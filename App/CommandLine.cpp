/*
 * Turns the program's arguments into an Options value and supplies the help text, the version text
 * and the default save folder. ParseCommandLine walks the arguments once from left to right,
 * storing each option as it is met and stopping at the first one it refuses. Rules that join two
 * options, and the pairing of screenshots with their times, wait until the walk is over, so the
 * order of the options does not matter to them. Nothing here prints or exits: the outcome,
 * including the help and version flags, goes back in the ParseResult, whose error text is empty on
 * success.
 */
#include "App/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "vxAdCompent/Scripts/Tools/VxSettings.h"

namespace App {

namespace {
// Headless frame times the runs accept, seconds: a thousand frames a second down to one.
constexpr float kMinFrameTime = 0.001f;
constexpr float kMaxFrameTime = 1.f;

// Reads the whole text as one number. std::from_chars skips no leading blanks and takes no plus
// sign, so " 5" and "+5" both fail. When it fails, a number too large for T included, `out` keeps
// its former value.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // "12x" parses as 12 but leaves ptr at the x, so comparing ptr with end is what refuses
    // trailing characters.
    return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

const char* Version() { return ZOLVEX_VERSION; }

// The ranges and defaults in this text are written by hand. A change to a check in
// ParseCommandLine, such as the frame time limits or the highest car, has to be repeated here.
std::string Usage() {
    return "usage: zolvex [options]\n"
           "       zolvex check-config FILE\n"
           "                      read a services configuration (resource, app_data or Android form),\n"
           "                      print what each getter returns and why, and flag the traps\n"
           "                      (exit 1 on a trap, 2 for a file that is not JSON)\n"
           "  --headless          run without a window, at a fixed frame time\n"
           "  --seed N            random seed (default 1)\n"
           "  --dt S              headless frame time in seconds, 0.001 to 1 (default 1/60)\n"
           "  --frames N          number of frames to run (headless default 600)\n"
           "  --autoplay          a bot plays: taps, drives, steers, spends nitro, takes the reward\n"
           "  --races N           with --autoplay: stop after N races\n"
           "  --bot plan|hold|random\n"
           "                      with --autoplay: how the bot drives (default plan: steers around\n"
           "                      hazards; hold: only holds; random: steers at random)\n"
           "  --car K             race with car K (0 to 6) and, with --autoplay, buy nothing\n"
           "  --report FILE       with --autoplay: write the balance report (JSON) to FILE\n"
           "  --level N           play from level N (1 or more)\n"
           "  --data-dir DIR      folder of the save database (default: the user's data folder)\n"
           "  --assets DIR        run on the game data in DIR/Assets (default: the project's own)\n"
           "  --trace FILE        write the trace (JSON lines) to FILE\n"
           "  --script FILE       play timed input from FILE (see docs/DESIGN.md)\n"
           "  --audio null|openal sound device (default null: silent); openal plays through OpenAL\n"
           "                      in real time (headless too: the run keeps to the wall clock)\n"
           "  --record-sound FILE with --headless: record what the game plays into FILE (16-bit\n"
           "                      stereo WAV, 44100 Hz), mixed frame by frame in game time, as\n"
           "                      fast as the machine runs; instead of --audio openal\n"
           "  --host editor|other|android\n"
           "                      host of the services (default editor); android runs the Java\n"
           "                      stand-in of the host in a JVM (needs a Java runtime)\n"
           "  --analytics-url URL base URL of the analytics service editor/other hosts report to\n"
           "                      (http:// or https://, ending with /; default from\n"
           "                      Assets/VxConfig/settings.json)\n"
           "  --trace-slow-frames S\n"
           "                      trace frames whose work takes over S seconds of wall time as\n"
           "                      frame.slow (seconds)\n"
           "  --now DATE-TIME     the game's local date and time at the start, e.g. 2026-12-24T23:59:00;\n"
           "                      it advances with the frames (default: the system clock)\n"
           "  --ads on|off        off: the services' ads-off mode, no ad shown, rewarded videos pay\n"
           "                      at once (default on)\n"
           "  --log-view          the services' on-screen log console for testers is on, whatever\n"
           "                      the remote configuration says\n"
           "  --screenshot FILE   write a PNG of the frame to FILE (repeatable)\n"
           "  --screenshot-at T   take the matching screenshot at T seconds of frame time\n"
           "                      (default: after the last frame)\n"
           "  --help              show this text\n"
           "  --version           show the version\n";
}

// Tries XDG_DATA_HOME, then HOME, and treats a variable that is set but empty as unset; otherwise
// an empty HOME would give a path at the file system root. It only builds the path and creates no
// folder.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zolvex";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zolvex";
    // A relative path, so without both variables the folder depends on the directory the program
    // is started in.
    return ".zolvex";
}

// `args` must not include the program's name, because the first element is already read as an
// option. Options are stored while parsing, so after an error they may be half filled or hold the
// refused value: test `error` before using them. A repeated option overwrites its earlier value,
// except the two screenshot options, which accumulate.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    // Times are kept aside because a --screenshot-at may come before the --screenshot it belongs
    // to.
    std::vector<double> screenshotTimes;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Fetches the option's value and moves `i` onto it, so the loop's own step then lands on
        // the next option. The next argument is taken as it stands, even when it begins with
        // dashes. `arg` stays bound to the option itself, so messages name the option and not its
        // value.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = "option " + arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this flag, so a bad option later on the line still sets an
            // error.
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--seed") {
            if (!value(v)) return result;
            if (!ParseNumber(v, o.seed)) result.error = "--seed needs a whole number, not '" + v + "'";
        } else if (arg == "--dt") {
            if (!value(v)) return result;
            // strtod reports through `end` where it stopped: "1/60" stops at the slash and is
            // refused. On an empty text `end` already points at the terminator, which is why
            // emptiness is tested separately.
            char* end = nullptr;
            double parsed = std::strtod(v.c_str(), &end);
            // The frame loop runs on the float, so the float is what must be a sane frame time.
            float dt = std::isfinite(parsed) && std::fabs(parsed) <= 2.0 ? static_cast<float>(parsed) : 0.f;
            // Text that is infinite, not a number or beyond 2 in size has become 0 by now and
            // fails the range here. The limits are compared as floats: 1.00000001 rounds to
            // exactly 1 and passes.
            if (v.empty() || *end != '\0' || !(dt >= kMinFrameTime && dt <= kMaxFrameTime)) {
                result.error = "--dt needs a frame time in seconds from 0.001 to 1, not '" + v + "'";
            } else {
                o.dt = dt;
            }
        } else if (arg == "--frames") {
            if (!value(v)) return result;
            if (!ParseNumber(v, o.frames) || o.frames <= 0) result.error = "--frames needs a count above 0, not '" + v + "'";
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--races") {
            if (!value(v)) return result;
            // Zero has to be refused here, since the check after the loop takes only a count above
            // 0 as a sign that --races was given.
            if (!ParseNumber(v, o.races) || o.races <= 0) result.error = "--races needs a count above 0, not '" + v + "'";
        } else if (arg == "--bot") {
            if (!value(v)) return result;
            if (v == "plan")
                o.driving = BotDriving::Plan;
            else if (v == "hold")
                o.driving = BotDriving::Hold;
            else if (v == "random")
                o.driving = BotDriving::Random;
            else
                result.error = "--bot needs 'plan', 'hold' or 'random', not '" + v + "'";
        } else if (arg == "--car") {
            if (!value(v)) return result;
            // Parsed into a local first, so o.car is written only with a number in range.
            int car = -1;
            if (!ParseNumber(v, car) || car < 0 || car > 6)
                result.error = "--car needs a car from 0 to 6, not '" + v + "'";
            else
                o.car = car;
        } else if (arg == "--report") {
            if (!value(v)) return result;
            // An empty path later means that no report was asked for, so an empty name is an error
            // and not a silent no.
            if (v.empty()) result.error = "--report needs a file name";
            o.reportPath = v;
        } else if (arg == "--level") {
            if (!value(v)) return result;
            int level = 0;
            if (!ParseNumber(v, level) || level < 1)
                result.error = "--level needs a level of 1 or more, not '" + v + "'";
            else
                o.level = level;
        } else if (arg == "--data-dir") {
            if (!value(v)) return result;
            if (v.empty()) result.error = "--data-dir needs a folder";
            o.dataDir = v;
        } else if (arg == "--assets") {
            if (!value(v)) return result;
            // With an error code passed in, is_directory returns false for an unreadable path
            // instead of throwing. The stored root is the folder that contains Assets, not Assets
            // itself.
            std::error_code ec;
            if (v.empty() || !std::filesystem::is_directory(std::filesystem::path(v) / "Assets" / "GameMain", ec))
                result.error = "--assets needs a folder holding Assets/GameMain, not '" + v + "'";
            else
                o.assetRoot = v;
        } else if (arg == "--trace") {
            if (!value(v)) return result;
            if (v.empty()) result.error = "--trace needs a file name";
            o.tracePath = v;
        } else if (arg == "--script") {
            if (!value(v)) return result;
            if (v.empty()) result.error = "--script needs a file name";
            o.scriptPath = v;
        } else if (arg == "--audio") {
            if (!value(v)) return result;
            if (v == "null")
                o.audio = AudioBackend::Null;
            else if (v == "openal")
                o.audio = AudioBackend::OpenAL;
            else
                result.error = "--audio needs 'null' or 'openal', not '" + v + "'";
        } else if (arg == "--record-sound") {
            if (!value(v)) return result;
            if (v.empty()) result.error = "--record-sound needs a file name";
            o.recordSoundPath = v;
        } else if (arg == "--ads") {
            if (!value(v)) return result;
            if (v == "on" || v == "off")
                o.adsOff = v == "off";
            else
                result.error = "--ads needs 'on' or 'off', not '" + v + "'";
        } else if (arg == "--host") {
            if (!value(v)) return result;
            if (v == "editor")
                o.host = HostKind::Editor;
            else if (v == "other")
                o.host = HostKind::Other;
            else if (v == "android")
                o.host = HostKind::Android;
            else
                result.error = "--host needs 'editor', 'other' or 'android', not '" + v + "'";
        } else if (arg == "--analytics-url") {
            if (!value(v)) return result;
            if (!Vx::VxSettings::IsBaseUrl(v))
                result.error = "--analytics-url needs an http:// or https:// address ending with /, not '" + v + "'";
            o.analyticsUrl = v;
        } else if (arg == "--trace-slow-frames") {
            if (!value(v)) return result;
            char* end = nullptr;
            double seconds = std::strtod(v.c_str(), &end);
            // strtod also accepts "inf" and "nan". A NaN would slip past the comparison with 0, so
            // the finite test is needed as well.
            if (v.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0.0)
                result.error = "--trace-slow-frames needs seconds above 0, not '" + v + "'";
            else
                o.slowFrameSeconds = seconds;
        } else if (arg == "--log-view") {
            o.logView = true;
        } else if (arg == "--now") {
            if (!value(v)) return result;
            o.now = Zolvex::LocalDateTime::FromText(v);
            if (!o.now) result.error = "--now needs a local date and time YYYY-MM-DDTHH:MM:SS, not '" + v + "'";
        } else if (arg == "--screenshot") {
            if (!value(v)) return result;
            if (v.empty()) result.error = "--screenshot needs a file name";
            // Without a time the picture is taken after the last frame; a time may be filled in
            // once the loop is done.
            o.screenshots.push_back({v, std::nullopt});
        } else if (arg == "--screenshot-at") {
            if (!value(v)) return result;
            char* end = nullptr;
            double at = std::strtod(v.c_str(), &end);
            // Unlike the slow frame limit, 0 is allowed here.
            if (v.empty() || *end != '\0' || !std::isfinite(at) || at < 0.0) {
                result.error = "--screenshot-at needs seconds of 0 or more, not '" + v + "'";
            } else {
                screenshotTimes.push_back(at);
            }
        } else {
            // Stray words and the form --seed=5 end up here too, since names are compared whole
            // and values come as separate arguments.
            result.error = "unknown option '" + arg + "'";
        }
        // The branches above only set the error; this one test ends the walk, so the first bad
        // option is the one reported.
        if (!result.error.empty()) return result;
    }
    // These checks do not return, so when several fail the last message stands: --races 3 --report
    // r.json without --autoplay complains about --report.
    if (o.races > 0 && !o.autoplay) result.error = "--races needs --autoplay";
    if (!o.reportPath.empty() && !o.autoplay) result.error = "--report needs --autoplay";
    // Only the resulting value is looked at, so --bot plan passes without --autoplay.
    if (o.driving != BotDriving::Plan && !o.autoplay) result.error = "--bot needs --autoplay";
    if (!o.recordSoundPath.empty() && !o.headless)
        result.error = "--record-sound needs --headless (a window plays its sound in real time)";
    if (!o.recordSoundPath.empty() && o.audio == AudioBackend::OpenAL)
        result.error = "--record-sound mixes the sound itself; leave out --audio openal";
    // Fewer times than screenshots is fine; the remaining pictures keep the default moment.
    if (screenshotTimes.size() > o.screenshots.size()) result.error = "--screenshot-at needs a --screenshot FILE to go with it";
    // Pairs by position: with a.png, b.png and the single time 5, a.png is taken at 5 seconds and
    // b.png after the last frame. The second bound matters because the loop also runs after the
    // error above, when there are more times than pictures.
    for (size_t i = 0; i < screenshotTimes.size() && i < o.screenshots.size(); ++i) o.screenshots[i].at = screenshotTimes[i];
    return result;
}

}  // namespace App
