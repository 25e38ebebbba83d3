#pragma once
// The local configuration records: one per host, and the analytics app id of editor/other hosts.
// VxCommonConfig validates the record of the running host against the configuration.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Vx {

using Json = nlohmann::ordered_json;

struct VxNativeAndroidConfig {
    std::string appId;
    std::string version = "1.0.0";
    std::string channel = "1.0.0";
};

struct VxDebugConfig {
    std::string appId;
    std::string version = "1.0.0";
};

/// A mini-game host record. Its validation looks for the host's keys in the host's order; the
/// first missing one is written to the engine console as an error and fails it.
struct VxMiniGameConfig {
    std::string appId;
    std::string version = "1.0.0";
    std::string reward_video_pos_id;
    Json bannerAdConfigs;
    Json intersitialAdConfigs;

protected:
    bool Validate(const Json& data, std::initializer_list<const char*> keys);
};

struct VxWechatConfig : VxMiniGameConfig {
    bool init_local_config(const Json& data);
};
struct VxDouyinKyxConfig : VxMiniGameConfig {
    bool init_local_config(const Json& data);
};
struct VxOppoKyxConfig : VxMiniGameConfig {
    bool init_local_config(const Json& data);
};
struct VxVivoKyxConfig : VxMiniGameConfig {
    bool init_local_config(const Json& data);
};
struct VxKwaiKyxConfig : VxMiniGameConfig {
    bool init_local_config(const Json& data);
};

struct VxOtherConfig {
    /// The analytics app id.
    std::string qm_app_id;
};

class VxCommonConfig {
public:
    std::shared_ptr<VxWechatConfig> wechatConfig;
    std::shared_ptr<VxDouyinKyxConfig> douyinKyxConfig;
    std::shared_ptr<VxOppoKyxConfig> oppoKyxConfig;
    std::shared_ptr<VxVivoKyxConfig> vivoKyxConfig;
    std::shared_ptr<VxKwaiKyxConfig> kwaiKyxConfig;
    std::shared_ptr<VxDebugConfig> debugConfig;
    std::shared_ptr<VxNativeAndroidConfig> androidConfig;
    std::shared_ptr<VxOtherConfig> otherConfig = std::make_shared<VxOtherConfig>();

    /// Validates the running host's record against `data`. No data: an error line, false.
    /// Android: copies "app_id", "version" and "channel" (also into PlatUtils::native_channel),
    /// each when present; true. Editor/other: makes the debug record; true.
    bool init_local_config(const std::optional<Json>& data);
};

}  // namespace Vx
