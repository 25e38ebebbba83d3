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

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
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

/// The events of a trace file that a running program is still writing (the runner hands its
/// trace to the file every frame): Read takes the lines completed since the last call. A test
/// that must act at a moment of the run (a fault to begin, a kill to aim) waits here for the
/// event that marks it, in game time, never for a span of wall time.
///
///     TraceFollower trace(dir.File("t.jsonl"));
///     ASSERT_TRUE(trace.WaitFor([&] { return !trace.Named("analytics.batch").empty(); }, [&] { return game.Running(); }));
class TraceFollower : public TraceLog {
public:
    explicit TraceFollower(std::string path) : m_Path(std::move(path)) {}

    /// Adds the lines completed since the last read; true when there were any.
    bool Read() {
        std::ifstream in(m_Path, std::ios::binary);
        if (!in) return false;
        in.seekg(static_cast<std::streamoff>(m_Offset));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t pos = 0, added = 0;
        for (size_t end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1, ++added) {
            if (end > pos) Add(std::string_view(text).substr(pos, end - pos), m_Path);
        }
        m_Offset += pos;
        return added > 0;
    }

    /// Reads until `done()` holds (true) or `running()` turns false with `done()` still false
    /// (false): the program ended, or its run's game-time length, without the awaited moment.
    template <class Done, class Running>
    bool WaitFor(Done done, Running running) {
        for (;;) {
            Read();
            if (done()) return true;
            if (!running()) {
                Read();
                return done();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    /// The frame of the newest event read, or -1.
    long long LastFrame() const { return Events().empty() ? -1 : Events().back().value("frame", -1LL); }

private:
    std::string m_Path;
    size_t m_Offset = 0;
};
