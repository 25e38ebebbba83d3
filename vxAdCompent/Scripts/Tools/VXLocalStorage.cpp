/*
 * Forwards typed reads and writes to the running engine's settings store. Each setter saves right
 * after setting, so a value does not depend on a later save.
 */
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"

#include <cassert>

#include "Platform/Core/Engine.h"
#include "Platform/Framework/SettingStore.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

// The engine is looked up on each call and no store is cached. The assert disappears in builds
// with NDEBUG, so callers must make sure an engine is running.
Platform::SettingStore& Store() {
    Platform::Engine* engine = Platform::Engine::Current();
    assert(engine && "VXLocalStorage needs a running engine");
    return engine->Setting();
}

}  // namespace

void VXLocalStorage::setIntItem(const std::string& key, int32_t value) {
    Store().SetInt(key, value);
    Store().Save();
}

void VXLocalStorage::setFloatItem(const std::string& key, float value) {
    Store().SetFloat(key, value);
    Store().Save();
}

void VXLocalStorage::setLongItem(const std::string& key, int64_t value) {
    // Kept as text because the value may exceed 32 bits: 5000000000 is stored as "5000000000" and
    // must be read back through getLongItem.
    Store().SetString(key, std::to_string(value));
    Store().Save();
}

void VXLocalStorage::setStringItem(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
    Store().Save();
}

int32_t VXLocalStorage::getIntItem(const std::string& key, int32_t default_value) { return Store().GetInt(key, default_value); }

float VXLocalStorage::getFloatItem(const std::string& key, float default_value) { return Store().GetFloat(key, default_value); }

int64_t VXLocalStorage::getLongItem(const std::string& key, int64_t default_value) {
    std::string text = Store().GetString(key, "");
    if (text.empty()) return default_value;
    std::optional<int64_t> value = ParseInteger<int64_t>(text);
    // Text that doesn't parse is reported but not overwritten. With "abc" stored and a default of
    // 7, the call logs an error, returns 7 and leaves "abc" in the store.
    if (!value) {
        VxUtils::showLog(
            "本地存储数据不是整数：#key=" + key + " #value=" + text + "，返回默认值: " + std::to_string(default_value),
            VxLogType::Error);
        return default_value;
    }
    return *value;
}

std::string VXLocalStorage::getStringItem(const std::string& key, const std::string& default_value) {
    return Store().GetString(key, default_value);
}

}  // namespace Vx
