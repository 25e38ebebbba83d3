// The services configuration: the resource's form (one object per host) or one "app_data"
// object, read with every typed getter on every key, and "ad_location_configs" read whole.
#include "vxAdCompent/Scripts/Entity/VxAdConfig.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "tests/fuzz/FuzzInput.h"

namespace {

void ReadAll(const Vx::Json& config) {
    Vx::VxUtils::configJsonData = config;
    for (const auto& [key, value] : config.items()) {
        Vx::VxUtils::checkConfigHashKey(key);
        Vx::VxUtils::getConfigStrValue(key, "");
        Vx::VxUtils::getConfigIntValue(key, 0);
        Vx::VxUtils::getConfigFloatValue(key, 0.f);
        Vx::VxUtils::getConfigBooleanValue(key, false);
        Vx::VxUtils::getConfigJsonArryValue(key);
    }
    const auto configs = Vx::VxAdConfig::ReadLocationConfigs(Vx::VxUtils::getConfigJsonArryValue("ad_location_configs"));
    Vx::VxAdConfig::ForLocation(configs, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Vx::Json json = Vx::Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    ReadAll(json);
    if (json.is_object()) {
        for (const auto& [host, section] : json.items()) ReadAll(section);
    }
    Vx::VxUtils::configJsonData.reset();
    return 0;
}
