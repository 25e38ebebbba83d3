#include "Platform/Core/Trace.h"

#include <cstdio>

namespace Platform {

namespace {
std::FILE* g_File = nullptr;
long long g_Frame = 0;
double g_Time = 0.0;
std::function<void(const std::string&)> g_Listener;
}  // namespace

bool Trace::Open(const std::string& path, std::string* error) {
    Close();
    g_File = std::fopen(path.c_str(), "wb");
    if (!g_File) {
        if (error) *error = "cannot open trace file '" + path + "' for writing";
        return false;
    }
    return true;
}

void Trace::Close() {
    if (g_File) {
        std::fclose(g_File);
        g_File = nullptr;
    }
}

bool Trace::IsOpen() { return g_File != nullptr || static_cast<bool>(g_Listener); }

void Trace::Emit(std::string_view event, const Fields& fields) {
    if (!IsOpen()) return;
    Fields line = Fields::object();
    line["frame"] = g_Frame;
    line["time"] = g_Time;
    line["event"] = std::string(event);
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    }
    // Replace invalid UTF-8 instead of throwing: log messages may carry bytes from bad files.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (g_File) {
        std::fwrite(text.data(), 1, text.size(), g_File);
        std::fputc('\n', g_File);
    }
    if (g_Listener) g_Listener(text);
}

void Trace::SetClock(long long frame, double time) {
    g_Frame = frame;
    g_Time = time;
}

void Trace::SetListener(std::function<void(const std::string&)> listener) { g_Listener = std::move(listener); }

}  // namespace Platform
