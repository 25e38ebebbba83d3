/*
 * Holds the table of configuration keys with their readers, defaults and callers, and looks
 * entries up in it. The configuration checker runs one getter per read listed here, so the table
 * decides what it reports. A key missing from it is treated as unknown.
 */
#include "vxAdCompent/Scripts/Tools/VxConfigCatalogue.h"

namespace Vx {

const char* ToString(VxConfigReader reader) {
    switch (reader) {
        case VxConfigReader::Text:
            return "text";
        case VxConfigReader::TrueText:
            return "text = \"true\"";
        case VxConfigReader::Integer:
            return "integer";
        case VxConfigReader::Number:
            return "number";
        case VxConfigReader::Boolean:
            return "bool";
        case VxConfigReader::Json:
            return "JSON";
        case VxConfigReader::AdLocations:
            return "ad locations";
    }
    // Reached only by a value outside the enumerators; the switch has no default label, so
    // compilers can warn when a new reader is not handled.
    return "?";
}

// The table is built on the first call and lives until the program ends, so references and
// pointers into it stay valid.
const std::vector<VxConfigKey>& ConfigCatalogue() {
    using R = VxConfigReader;
    // Each default must convert to its reader's type: the checker calls get<std::string>() or
    // get<bool>() on it, and nlohmann throws on a mismatch. A key may have several reads with
    // different defaults, as native_icon_refresh_time has -1 and 15. The order matters too: the
    // checker looks at the first read to recognise an ad-location key, and ties between similar
    // names go to the earlier entry.
    static const std::vector<VxConfigKey> catalogue = {
        {"ad_location_configs",
         {{R::AdLocations, nullptr, "editor/other ad agent"},
          {R::AdLocations, nullptr, "Android ad agent"},
          {R::Text, "no value", "Android ad agent (console line)"}}},
        {"banner_refresh_time", {{R::Integer, -1, "banner refresh"}}},
        {"native_icon_refresh_time", {{R::Integer, -1, "ad manager's icon switch"}, {R::Integer, 15, "agents' icon period"}}},
        {"interval_time_show_cp", {{R::Number, -1.0, "editor/other ad agent"}, {R::Integer, -1, "Android ad agent"}}},
        {"first_show_ad_time", {{R::Number, 0.0, "ad manager"}}},
        {"interstitial_show_interval_time", {{R::Number, 0.0, "ad manager"}}},
        {"interstitial_delay_show_time", {{R::Number, 0.0, "ad manager"}}},
        {"isInterstitial_MainUIPanel", {{R::TrueText, "", "main menu"}}},
        {"isInterstitial_GarageUIPanel", {{R::TrueText, "", "garage"}}},
        {"isInterstitial_SetUIPanel", {{R::TrueText, "", "settings screen"}}},
        {"isInterstitial_SigninUIPanel", {{R::TrueText, "", "sign-in screen"}}},
        {"is_privacy", {{R::Boolean, false, "privacy consent"}}},
        {"is_privacy_panel", {{R::Boolean, true, "privacy panel (default true in the editor, false elsewhere)"}}},
        {"company", {{R::Json, nullptr, "privacy panel"}}},
        {"is_more_game", {{R::Boolean, false, "more-games widget"}}},
        {"is_sidebar", {{R::Boolean, true, "sidebar widget"}}},
        {"sidebar_widget_url", {{R::Text, "", "sidebar widget"}}},
        {"game_icon_url", {{R::Text, "", "sidebar panel"}}},
        {"game_name", {{R::Text, "", "sidebar panel"}}},
        {"is_show_log_view", {{R::Boolean, false, "analytics log-in"}}},
        {"showGameOverAd", {{R::Boolean, true, "level end"}}},
        {"auto_video_interval", {{R::Integer, -1, "level end"}}},
        {"auto_video_show_type", {{R::Text, "all", "level end"}}},
        {"auto_video_type", {{R::Text, "reward_video", "level end"}}},
        {"show_good_review_interval", {{R::Integer, -1, "store review prompt"}}},
        {"vx_game_real_name", {{R::Integer, 0, "real-name dialog"}}},
    };
    return catalogue;
}

// Compares the exact key, case included, in a linear search. The pointer refers to the static
// table, so the caller must not free it.
const VxConfigKey* FindConfigKey(const std::string& key) {
    for (const VxConfigKey& entry : ConfigCatalogue())
        if (entry.key == key) return &entry;
    return nullptr;
}

}  // namespace Vx
