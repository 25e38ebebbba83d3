/*
 * Turns each event into one line of JSON and hands it to a file, a listener or both, through
 * file-level state that is shared without locking. Events carry the clock values set last, so
 * SetClock has to run before a frame's events. The first failed write is remembered: later events
 * skip the file but still reach the listener, until Close reports the reason and clears it.
 */
#include "Platform/Core/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Platform {

namespace {
std::FILE* g_File = nullptr;
std::string g_Path;
// The first write failure's reason (errno text); empty while every write succeeded.
std::string g_WriteError;

void NoteWriteFailure() {
    // Callers zero errno first, so a stale code is never reported; 0 here gives the generic text.
    if (g_WriteError.empty()) g_WriteError = errno != 0 ? std::strerror(errno) : "write failed";
}
long long g_Frame = 0;
double g_Time = 0.0;
std::function<void(const std::string&)> g_Listener;
}  // namespace

bool Trace::Open(const std::string& path, std::string* error) {
    // Discards the earlier file's result; call Close first to learn it.
    Close();
    g_File = std::fopen(path.c_str(), "wb");
    if (!g_File) {
        if (error) *error = "cannot open trace file '" + path + "' for writing: " + std::strerror(errno);
        return false;
    }
    g_Path = path;
    g_WriteError.clear();
    return true;
}

bool Trace::Close(std::string* error) {
    if (!g_File) return true;
    errno = 0;
    if (g_WriteError.empty() && std::fflush(g_File) != 0) NoteWriteFailure();
    errno = 0;
    // Runs even after a failed write, so the handle is always released.
    if (std::fclose(g_File) != 0) NoteWriteFailure();
    g_File = nullptr;
    bool ok = g_WriteError.empty();
    if (!ok && error) *error = "cannot write the trace file '" + g_Path + "': " + g_WriteError;
    g_WriteError.clear();
    return ok;
}

bool Trace::WriteFailed() { return g_File != nullptr && !g_WriteError.empty(); }

bool Trace::IsOpen() { return g_File != nullptr || static_cast<bool>(g_Listener); }

void Trace::Emit(std::string_view event, const Fields& fields) {
    if (!IsOpen()) return;
    Fields line = Fields::object();
    line["frame"] = g_Frame;
    line["time"] = g_Time;
    line["event"] = std::string(event);
    if (fields.is_object()) {
        // A field named "frame", "time" or "event" replaces the stamped value.
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    }
    // Replace invalid UTF-8 instead of throwing: log messages may carry bytes from bad files.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (g_File && g_WriteError.empty()) {
        text.push_back('\n');
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), g_File) != text.size()) NoteWriteFailure();
        // The newline belongs to the file only; the listener gets the bare line.
        text.pop_back();
    }
    if (g_Listener) g_Listener(text);
}

void Trace::Flush() {
    if (!g_File || !g_WriteError.empty()) return;
    errno = 0;
    if (std::fflush(g_File) != 0) NoteWriteFailure();
}

void Trace::SetClock(long long frame, double time) {
    g_Frame = frame;
    g_Time = time;
}

void Trace::SetListener(std::function<void(const std::string&)> listener) { g_Listener = std::move(listener); }

}  // namespace Platform
