#pragma once
// The per-location ad switches, from the configuration value "ad_location_configs": a JSON
// array of {"location", "show_banner_ad", "show_intersitial_ad"} (an integer or its text,
// booleans or their text in any letter case). A location without an entry shows both kinds.

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace Vx {

struct VxAdConfig {
    int32_t location = -1;
    bool show_banner_ad = true;
    bool show_intersitial_ad = true;

    /// "#location=3 #show_banner_ad=True #show_intersitial_ad=False".
    std::string ToString() const;

    /// The entries of `entries` by location, in order. An entry that is not an object, lacks a
    /// member or holds a value that does not read is skipped with a log line naming it; a later
    /// entry for the same location replaces the earlier one, with a log line. A value that is
    /// not an array gives no entries and a log line.
    static std::map<int32_t, VxAdConfig> ReadLocationConfigs(const nlohmann::ordered_json& entries);
    /// The entry for `location`, or the defaults (both kinds shown) when it has none.
    static VxAdConfig ForLocation(const std::map<int32_t, VxAdConfig>& configs, int32_t location);
};

}  // namespace Vx
