#pragma once
// Trace events for tests, one type and one set of queries whichever way they are read:
// TraceRecorder collects what this process emits while it lives, TraceFile reads a trace file
// the executable wrote. A line that is not a JSON object fails the test that reads it.
//
//     TraceRecorder trace;                       // before the code under test runs
//     ...
//     EXPECT_EQ(trace.Named("race.start").size(), 1u);
//
//     TraceFile trace(dir.File("t.jsonl"));
//     for (const TraceEvent& e : trace.Named("race.finish")) EXPECT_GE(e.value("rank", 0), 1);

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/Core/Trace.h"

#include "TempDir.h"

/// One trace event: {"frame":N,"time":T,"event":"NAME",...fields}, members in the written order.
using TraceEvent = nlohmann::ordered_json;

/// Whether the event is an outcome the network decides: when a transfer ends and how it failed
/// ("http.done"), and the sidebar icon's failure line, which quotes the transport's error with
/// its timing. Every launch fetches that icon from the configured address, so traces compared
/// event for event leave these out.
inline bool IsNetworkOutcome(const TraceEvent& e) {
    if (!e.is_object()) return false;
    if (e.value("event", "") == "http.done") return true;
    return e.value("event", "") == "vx.log" && e.value("message", "").rfind("加载图标失败: ", 0) == 0;
}

/// Trace events in the order they were written, and the queries the tests make of them.
class TraceLog {
public:
    /// Every event, in order.
    const std::vector<TraceEvent>& Events() const { return m_Events; }

    /// Every event with that name, in order.
    std::vector<TraceEvent> Named(std::string_view name) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : m_Events) {
            if (e.value("event", "") == name) out.push_back(e);
        }
        return out;
    }

protected:
    TraceLog() = default;

    /// Adds the event one trace line holds; `where` names the source in the failure message.
    void Add(std::string_view line, std::string_view where) {
        TraceEvent e = TraceEvent::parse(line, nullptr, false);
        EXPECT_TRUE(e.is_object()) << where << ": not a JSON object: " << line;
        m_Events.push_back(std::move(e));
    }

private:
    std::vector<TraceEvent> m_Events;
};

/// Collects every event the process emits from its construction to its destruction. The trace
/// has one listener, so one recorder lives at a time.
class TraceRecorder : public TraceLog {
public:
    TraceRecorder() {
        Platform::Trace::SetListener([this](const std::string& line) { Add(line, "trace"); });
    }
    ~TraceRecorder() { Platform::Trace::SetListener(nullptr); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;
};

/// The events of the trace file at `path`, one JSON object a line; a missing file has none.
class TraceFile : public TraceLog {
public:
    explicit TraceFile(const std::string& path) {
        std::string text = ReadFileBytes(path);
        for (size_t pos = 0; pos < text.size();) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            if (end > pos) Add(std::string_view(text).substr(pos, end - pos), path);
            pos = end + 1;
        }
    }
};
