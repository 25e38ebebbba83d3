// The services configuration: the resource file (one object per host, "other" and "test") read
// as the services read it at launch, or one "app_data" object, read with every typed getter on
// every key, and "ad_location_configs" read whole; then the same text through the configuration
// checker, which answers a status and names every trap it counts.
#include <cassert>
#include <filesystem>

#include "vxAdCompent/Scripts/Entity/VxAdConfig.h"
#include "vxAdCompent/Scripts/Tools/VxConfigCheck.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "tests/fuzz/FuzzEngine.h"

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
    Fuzz::TheEngine();
    static const bool folder = std::filesystem::create_directories(Fuzz::ScratchDir() / "Assets/VxConfig");
    (void)folder;
    Fuzz::WriteScratch("Assets/VxConfig/configs.json", data, size);
    if (std::optional<Vx::Json> test = Vx::VxUtils::loadConfig()) ReadAll(*test);

    const Vx::Json json = Vx::Json::parse(data, data + size, nullptr, false);
    if (!json.is_discarded()) {
        ReadAll(json);
        if (json.is_object()) {
            for (const auto& [host, section] : json.items()) ReadAll(section);
        }
    }
    Vx::VxUtils::configJsonData.reset();
    Vx::VxUtils::config.reset();
    Vx::VxUtils::logArray.clear();

    const Vx::VxConfigCheckResult check = Vx::CheckConfigText(Fuzz::Text(data, size));
    assert(check.status >= 0 && check.status <= 2);
    assert((check.status == 1) == !check.traps.empty());
    Vx::VxUtils::logArray.clear();
    return 0;
}
