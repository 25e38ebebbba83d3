#pragma once
// Texts shared across the services layer: the Android host class and the storage keys.

#include <string>

namespace Vx {

struct VxConstant {
    /// The Android host class whose static methods the host bridge calls.
    static inline const std::string JniClassName = "aa.b.c.a";
    /// Storage key of the user id returned by the analytics log-in.
    static inline const std::string ST_KEY_UID = "st_key_uid";
    /// Storage key of the device id.
    static inline const std::string ST_KEY_UUID = "st_key_uuid";
    /// Storage key of the privacy consent.
    static inline const std::string ST_KEY_PRIVACY_PANEL = "st_key_privacy_panel";
    /// Storage key of the launch parameters.
    static inline const std::string ST_LUANCH_DATA = "ST_LUANCH_DATA";
    /// Storage key of the sidebar reward flag.
    static inline const std::string ST_SIDEBAR_REWARD = "ST_SIDEBAR_REWARD";
};

}  // namespace Vx
