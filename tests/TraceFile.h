#pragma once
// Reads a trace file the executable wrote: one JSON object a line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempDir.h"

/// The events of the trace at `path`, in order; a line that is not JSON fails the test.
inline std::vector<nlohmann::json> ReadTraceFile(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::string text = ReadFileBytes(path);
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        if (end > pos) {
            auto e = nlohmann::json::parse(text.substr(pos, end - pos), nullptr, false);
            EXPECT_FALSE(e.is_discarded()) << path << ": " << text.substr(pos, end - pos);
            events.push_back(std::move(e));
        }
        pos = end + 1;
    }
    return events;
}
