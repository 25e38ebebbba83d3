/*
 * Fills configuration records from local JSON. Mini-game records share one validator that takes a
 * list of required keys and copies values only after all of them are found. VxCommonConfig makes
 * the Android record or, on other platforms, the debug record, and fails only when no data is
 * given.
 */
#include "vxAdCompent/Scripts/Entity/VxCommonConfig.h"

#include "Platform/Core/Log.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

bool VxMiniGameConfig::Validate(const Json& data, std::initializer_list<const char*> keys) {
    // All keys are checked before anything is copied, so a failure leaves the record as it was.
    // Data that is not an object fails on the first key.
    for (const char* key : keys) {
        if (!data.is_object() || !data.contains(key)) {
            Platform::Log::Error(std::string("本地配置数据不包含‘") + key + "’字段，联系运营获取并配置",
                                 Platform::LogSource::Services);
            return false;
        }
    }
    auto text = [&](const char* key) { return data.contains(key) ? TextForm(data[key]) : std::string(); };
    // The presence tests matter for hosts that require fewer keys: Kwai demands two, and the rest
    // are copied just when present.
    if (data.contains("app_id")) appId = text("app_id");
    if (data.contains("version")) version = text("version");
    if (data.contains("reward_video_pos_id")) reward_video_pos_id = text("reward_video_pos_id");
    if (data.contains("banner_configs")) bannerAdConfigs = data["banner_configs"];
    if (data.contains("interstitial_configs")) intersitialAdConfigs = data["interstitial_configs"];
    return true;
}

bool VxWechatConfig::init_local_config(const Json& data) {
    return Validate(data, {"app_id", "reward_video_pos_id", "banner_configs", "interstitial_configs", "version"});
}
bool VxDouyinKyxConfig::init_local_config(const Json& data) {
    return Validate(data, {"app_id", "reward_video_pos_id", "banner_configs", "interstitial_configs", "version"});
}
bool VxOppoKyxConfig::init_local_config(const Json& data) {
    // The order decides which key is reported: with both banner_configs and reward_video_pos_id
    // missing, this host names banner_configs, while WeChat names reward_video_pos_id.
    return Validate(data, {"app_id", "banner_configs", "version", "reward_video_pos_id", "interstitial_configs"});
}
bool VxVivoKyxConfig::init_local_config(const Json& data) {
    return Validate(data, {"app_id", "banner_configs", "version", "reward_video_pos_id", "interstitial_configs"});
}
bool VxKwaiKyxConfig::init_local_config(const Json& data) { return Validate(data, {"version", "reward_video_pos_id"}); }

bool VxCommonConfig::init_local_config(const std::optional<Json>& data) {
    // This catches an absent optional; a JSON null inside it is still data and passes.
    if (!data) {
        VxUtils::showLog("本地配置为空，验证失败！", VxLogType::Error);
        return false;
    }
    if (PlatUtils::isAndroid()) {
        // The record is created before the data's shape is checked, so data that is not an object
        // still leaves one with default values.
        androidConfig = std::make_shared<VxNativeAndroidConfig>();
        if (!data->is_object()) return true;
        if (data->contains("app_id")) androidConfig->appId = TextForm((*data)["app_id"]);
        if (data->contains("version")) androidConfig->version = TextForm((*data)["version"]);
        if (data->contains("channel")) {
            androidConfig->channel = TextForm((*data)["channel"]);
            // The shared channel changes only when the key is present; the record's default
            // "1.0.0" is not copied there.
            PlatUtils::native_channel = androidConfig->channel;
        }
        return true;
    }
    debugConfig = std::make_shared<VxDebugConfig>();
    return true;
}

}  // namespace Vx
