#pragma once
// The engine console: every log line of the engine, the game and the services goes through
// here, to stderr (when enabled), to the trace, and to any capture a test installs.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LogLevel { Info, Warn, Error };
enum class LogSource { Engine, Game, Services };

const char* ToString(LogLevel level);
const char* ToString(LogSource source);

class Log {
public:
    using Sink = std::function<void(LogSource, LogLevel, std::string_view)>;

    /// Writes one line: stderr (if the console is on), the trace event "log", then every sink.
    static void Write(LogSource source, LogLevel level, std::string_view message);

    static void Info(std::string_view message, LogSource source = LogSource::Engine) { Write(source, LogLevel::Info, message); }
    static void Warn(std::string_view message, LogSource source = LogSource::Engine) { Write(source, LogLevel::Warn, message); }
    static void Error(std::string_view message, LogSource source = LogSource::Engine) { Write(source, LogLevel::Error, message); }

    /// Turns the stderr copy on or off (on by default).
    static void SetConsoleEnabled(bool enabled);

    /// Adds a sink called for every line; returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
};

/// Collects every log line written while it lives (tests use it to check messages).
class LogCapture {
public:
    struct Entry {
        LogSource source;
        LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return m_Entries; }
    /// True when some captured line contains every one of the given fragments.
    bool Contains(std::initializer_list<std::string_view> fragments) const;
    bool Contains(std::string_view fragment) const { return Contains({fragment}); }
    /// Number of captured lines at the given level or above.
    size_t Count(LogLevel atLeast) const;
    void Clear() { m_Entries.clear(); }

private:
    std::vector<Entry> m_Entries;
    int m_Token;
};

}  // namespace Platform
