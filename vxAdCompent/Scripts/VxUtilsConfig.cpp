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

namespace {

std::string BoolText(bool value) { return value ? "True" : "False"; }

// The shape every typed getter shares: the switch, a missing key, the value's text form read by
// `parse`, and the lines naming what was read (`show` writes a value as the lines print it).
template <class T>
T ReadTyped(const std::string& key, T defaultValue, std::optional<T> (*parse)(std::string_view), std::string (*show)(T)) {
    if (!VxUtils::openAd) return defaultValue;
    if (!VxUtils::checkConfigHashKey(key)) {
        Absent(key);
        return defaultValue;
    }
    std::string text = TextForm(Value(key));
    std::optional<T> value = parse(text);
    if (!value) {
        BadForm(key, text, show(defaultValue));
        return defaultValue;
    }
    Present(key, show(*value));
    return *value;
}

std::string IntText(int32_t value) { return std::to_string(value); }
std::string FloatText(float value) { return ShortestText(value); }

}  // namespace

int32_t VxUtils::getConfigIntValue(const std::string& key, int32_t defaultValue) {
    return ReadTyped<int32_t>(key, defaultValue, &ParseInteger<int32_t>, &IntText);
}

float VxUtils::getConfigFloatValue(const std::string& key, float defaultValue) {
    return ReadTyped<float>(key, defaultValue, &ParseFloat, &FloatText);
}

bool VxUtils::getConfigBooleanValue(const std::string& key, bool defaultValue) {
    return ReadTyped<bool>(key, defaultValue, &ParseBoolean, &BoolText);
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
