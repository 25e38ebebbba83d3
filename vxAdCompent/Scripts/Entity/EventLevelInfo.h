#pragma once
// One level report: the level and its status text ("start", "complete", "fail" or "skip").

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace Vx {

struct EventLevelInfo {
    std::string levelStatus;
    /// Never set: reports carry 0.
    int64_t time = 0;
    int32_t levelID = 0;

    EventLevelInfo(int32_t level, std::string status) : levelStatus(std::move(status)), levelID(level) {}

    /// {"level_id", "status" (1 start, 2 complete, 3 fail, 4 skip; absent for another text), "time"}.
    nlohmann::ordered_json toJsonData() const;
};

}  // namespace Vx
