/*
 * Passes each log line to stderr, the trace and the registered sinks, in that order, before Write
 * returns. LogCapture is itself such a sink: it registers on construction, keeps its own copy of
 * each line's text and unregisters on destruction.
 */
#include "Platform/Core/Log.h"

#include <cstdio>
#include <map>

#include "Platform/Core/Trace.h"

namespace Platform {

namespace {
bool g_ConsoleEnabled = true;
int g_NextToken = 1;
// A function-local static is built on first use, so a sink can be added even during another file's
// static initialisation. Tokens only grow, so the map's key order is the order of adding.
std::map<int, Log::Sink>& Sinks() {
    static std::map<int, Log::Sink> sinks;
    return sinks;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

const char* ToString(LogSource source) {
    switch (source) {
        case LogSource::Engine:
            return "engine";
        case LogSource::Game:
            return "game";
        case LogSource::Services:
            return "services";
    }
    return "engine";
}

void Log::Write(LogSource source, LogLevel level, std::string_view message) {
    if (g_ConsoleEnabled) {
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stderr, "[%s] %s: %.*s\n", ToString(source), ToString(level), static_cast<int>(message.size()),
                     message.data());
    }
    if (Trace::IsOpen()) {
        Trace::Emit("log", {{"source", ToString(source)}, {"level", ToString(level)}, {"message", std::string(message)}});
    }
    // A sink may remove itself while being called: walk a copy of the keys.
    std::vector<int> tokens;
    for (auto& [token, sink] : Sinks()) tokens.push_back(token);
    // Looking each token up again skips a sink that an earlier one removed; a sink added during
    // this loop is not called for this line.
    for (int token : tokens) {
        auto it = Sinks().find(token);
        if (it != Sinks().end()) it->second(source, level, message);
    }
}

void Log::SetConsoleEnabled(bool enabled) { g_ConsoleEnabled = enabled; }

int Log::AddSink(Sink sink) {
    int token = g_NextToken++;
    Sinks().emplace(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token) { Sinks().erase(token); }

LogCapture::LogCapture() {
    m_Token = Log::AddSink([this](LogSource source, LogLevel level, std::string_view message) {
        m_Entries.push_back({source, level, std::string(message)});
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(m_Token); }

bool LogCapture::Contains(std::initializer_list<std::string_view> fragments) const {
    for (const Entry& entry : m_Entries) {
        bool all = true;
        for (std::string_view fragment : fragments) {
            if (entry.message.find(fragment) == std::string::npos) {
                all = false;
                break;
            }
        }
        if (all) return true;
    }
    return false;
}

// Relies on LogLevel being declared in rising severity: with one Info, one Warn and one Error
// captured, Count(LogLevel::Warn) gives 2.
size_t LogCapture::Count(LogLevel atLeast) const {
    size_t n = 0;
    for (const Entry& entry : m_Entries) n += static_cast<int>(entry.level) >= static_cast<int>(atLeast) ? 1 : 0;
    return n;
}

}  // namespace Platform
