#pragma once
// Details of one ad event: the ad network's result code and message, a free tag and the ad unit
// id. The code -999 means "no code".

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace Vx {

struct AdEventParameter {
    static constexpr int32_t kNoCode = -999;

    int32_t code = kNoCode;
    std::string msg;
    std::string tag;
    std::string adId;

    explicit AdEventParameter(std::string adId) : adId(std::move(adId)) {}
    AdEventParameter(std::string adId, int32_t code, std::string msg) : code(code), msg(std::move(msg)), adId(std::move(adId)) {}
    AdEventParameter(std::string adId, int32_t code, std::string msg, std::string tag)
        : code(code), msg(std::move(msg)), tag(std::move(tag)), adId(std::move(adId)) {}

    /// {"adId", then "code" unless it is -999, "msg" and "tag" unless empty}.
    nlohmann::ordered_json toJsonData() const;
};

}  // namespace Vx
