#pragma once
// The trace: JSON lines, one event a line, {"frame":N,"time":T,"event":"NAME",...fields}.
// Tools and tests read it to follow what the game did.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

class Trace {
public:
    using Fields = nlohmann::ordered_json;

    /// Starts writing to the file at `path` (truncating it). Returns false and sets `error`
    /// when the file cannot be opened.
    static bool Open(const std::string& path, std::string* error);
    /// Flushes and closes the trace file, if one is open. Returns false and sets `error` (when
    /// given) naming the file and the reason when any write, the flush or the close failed.
    static bool Close(std::string* error = nullptr);
    static bool IsOpen();
    /// True once a write to the open trace file has failed (a full disk, a closed pipe); events
    /// after that are dropped, and Close reports the failure.
    static bool WriteFailed();

    /// Writes one event; `fields` must be an object (or null for none). Does nothing when closed.
    static void Emit(std::string_view event, const Fields& fields = nullptr);
    /// Hands what was written so far to the file, so a reader following it while the program
    /// runs sees every event up to now; the runner calls it once a frame.
    static void Flush();

    /// The frame number and game time stamped on every event; the engine sets them each frame.
    static void SetClock(long long frame, double time);

    /// Receives every event as one JSON line as well (tests); empty to remove.
    static void SetListener(std::function<void(const std::string&)> listener);
};

}  // namespace Platform
