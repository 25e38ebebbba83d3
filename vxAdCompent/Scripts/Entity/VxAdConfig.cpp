/*
 * Turns the configured JSON array into a map from location to ad switches and answers lookups in
 * it. Each entry is read completely or rejected with a logged reason, so one bad entry does not
 * cost the others. Lookups fall back to a default record, which makes a missing or rejected
 * configuration mean that both kinds are shown.
 */
#include "vxAdCompent/Scripts/Entity/VxAdConfig.h"

#include <optional>

#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

constexpr const char* kKey = "ad_location_configs";

// The entry as a switch record, or none (with the reason) when a member is missing or unreadable.
std::optional<VxAdConfig> ReadEntry(const Json& entry, std::string& reason) {
    if (!entry.is_object()) {
        reason = "不是JSON对象";
        return std::nullopt;
    }
    VxAdConfig config;
    // Each pair ties a member name to the field it fills. The first member that fails sets the
    // reason, and location is checked last, so an entry with several faults reports just one.
    for (auto [member, target] :
         {std::pair{"show_banner_ad", &config.show_banner_ad}, std::pair{"show_intersitial_ad", &config.show_intersitial_ad}}) {
        // Going through text lets a JSON boolean and its quoted form share one parser.
        std::optional<bool> value = entry.contains(member) ? ParseBoolean(TextForm(entry[member])) : std::nullopt;
        if (!value) {
            reason = std::string(entry.contains(member) ? "无法读取" : "缺少") + " " + member;
            return std::nullopt;
        }
        *target = *value;
    }
    std::optional<int32_t> location =
        entry.contains("location") ? ParseInteger<int32_t>(TextForm(entry["location"])) : std::nullopt;
    if (!location) {
        reason = std::string(entry.contains("location") ? "无法读取" : "缺少") + " location";
        return std::nullopt;
    }
    config.location = *location;
    return config;
}

}  // namespace

std::string VxAdConfig::ToString() const {
    return "#location=" + std::to_string(location) + " #show_banner_ad=" + (show_banner_ad ? "True" : "False") +
           " #show_intersitial_ad=" + (show_intersitial_ad ? "True" : "False");
}

std::map<int32_t, VxAdConfig> VxAdConfig::ReadLocationConfigs(const Json& entries) {
    std::map<int32_t, VxAdConfig> configs;
    if (!entries.is_array()) {
        VxUtils::showLog(std::string(kKey) + " 不是JSON数组，没有按位置的广告开关 #value=" + JsonText(entries), VxLogType::Warn);
        return configs;
    }
    // The index in the log lines counts from 0.
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string reason;
        std::optional<VxAdConfig> config = ReadEntry(entries[i], reason);
        // A rejected entry does not disturb an earlier one. If entry 0 switches banners off at
        // location 3 and entry 1 names location 3 but lacks show_intersitial_ad, entry 1 is
        // skipped and banners stay off there.
        if (!config) {
            VxUtils::showLog(std::string(kKey) + " 第" + std::to_string(i) + "项格式错误（" + reason +
                                 "），已跳过 #entry=" + JsonText(entries[i]),
                             VxLogType::Warn);
            continue;
        }
        if (configs.contains(config->location)) {
            VxUtils::showLog(std::string(kKey) + " 第" + std::to_string(i) +
                                 "项与前面的位置重复，以后面的为准 #location=" + std::to_string(config->location),
                             VxLogType::Warn);
        }
        configs[config->location] = *config;
    }
    return configs;
}

// The result is a copy. The fallback record carries location -1, not the location asked for.
VxAdConfig VxAdConfig::ForLocation(const std::map<int32_t, VxAdConfig>& configs, int32_t location) {
    auto it = configs.find(location);
    return it == configs.end() ? VxAdConfig{} : it->second;
}

}  // namespace Vx
