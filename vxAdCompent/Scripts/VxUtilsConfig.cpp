// The configuration getters and their text-form rules.

#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

// The line for a present value that its getter cannot read.
void BadForm(const std::string& key, const std::string& text, const std::string& defaultText) {
    VxUtils::showLog("配置字段格式错误：#key=" + key + " #value=" + text + "，返回本地默认值: " + defaultText, VxLogType::Error);
}

void Present(const std::string& key, const std::string& text) {
    VxUtils::showLog("服务器包含字段: " + key + "，返回值: " + text);
}

void Absent(const std::string& key) { VxUtils::showLog("配置中没有" + key + "参数！"); }

const Json& Value(const std::string& key) { return (*VxUtils::configJsonData)[key]; }

}  // namespace

bool VxUtils::checkConfigHashKey(const std::string& key) {
    return configJsonData && configJsonData->is_object() && configJsonData->contains(key);
}

std::string VxUtils::getConfigStrValue(const std::string& key, const std::string& defaultValue) {
    if (!openAd) return defaultValue;
    if (!checkConfigHashKey(key)) {
        showLog("服务器不包含字段: " + key + "，返回本地默认值: " + defaultValue);
        return defaultValue;
    }
    std::string text = TextForm(Value(key));
    Present(key, text);
    return text;
}

int32_t VxUtils::getConfigIntValue(const std::string& key, int32_t defaultValue) {
    if (!openAd) return defaultValue;
    if (!checkConfigHashKey(key)) {
        Absent(key);
        return defaultValue;
    }
    std::string text = TextForm(Value(key));
    std::optional<int32_t> value = ParseInteger<int32_t>(text);
    if (!value) {
        BadForm(key, text, std::to_string(defaultValue));
        return defaultValue;
    }
    Present(key, std::to_string(*value));
    return *value;
}

float VxUtils::getConfigFloatValue(const std::string& key, float defaultValue) {
    if (!openAd) return defaultValue;
    if (!checkConfigHashKey(key)) {
        Absent(key);
        return defaultValue;
    }
    std::string text = TextForm(Value(key));
    std::optional<float> value = ParseFloat(text);
    if (!value) {
        BadForm(key, text, ShortestText(defaultValue));
        return defaultValue;
    }
    Present(key, ShortestText(*value));
    return *value;
}

bool VxUtils::getConfigBooleanValue(const std::string& key, bool defaultValue) {
    if (!openAd) return defaultValue;
    if (!checkConfigHashKey(key)) {
        Absent(key);
        return defaultValue;
    }
    std::string text = TextForm(Value(key));
    std::optional<bool> value = text == "true" ? true : text == "false" ? false : ParseBoolean(text);
    if (!value) {
        BadForm(key, text, defaultValue ? "True" : "False");
        return defaultValue;
    }
    Present(key, *value ? "True" : "False");
    return *value;
}

Json VxUtils::getConfigJsonArryValue(const std::string& key) {
    if (!openAd) return Json();
    if (!checkConfigHashKey(key)) {
        Absent(key);
        return Json();
    }
    const Json& value = Value(key);
    Present(key, JsonText(value));
    return value;
}

}  // namespace Vx
