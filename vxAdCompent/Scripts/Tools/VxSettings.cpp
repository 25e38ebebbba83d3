/*
 * Loads a JSON object of settings on first use and answers typed questions about it. Getters take
 * one mutex and go through Settings(), which fills s_Settings; they then check the type or range
 * of their key and return the value or a fallback. The analytics URL has an override that comes
 * before the file, and the picture URL falls back to a path under the analytics URL. The mutex is
 * not recursive, so a getter that uses another one must not hold it at that moment.
 */
#include "vxAdCompent/Scripts/Tools/VxSettings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"

namespace Vx {

namespace {

using Json = nlohmann::ordered_json;

// Guards s_Settings and s_AnalyticsUrl, the first load included.
std::mutex s_Mutex;
// Unset until the first read. Once set it holds an object, possibly an empty one, so getters look
// keys up without testing its type.
std::optional<Json> s_Settings;
std::string s_AnalyticsUrl;

void SettingsError(const std::string& message) { Platform::Log::Error(message, Platform::LogSource::Services); }

// The file's text, through the running engine's resources, or from the asset folder without one.
bool ReadSettingsFile(std::string& text, std::string& path, std::string& error) {
    if (Platform::Engine* engine = Platform::Engine::Current()) {
        return engine->Resource().ReadApplicationFile(VxSettings::kFile, text, path, error);
    }
    // Set before the file is opened, so the caller's error line can name the path when opening
    // fails.
    path = (std::filesystem::path(Platform::Engine::DefaultAssetRoot()) / VxSettings::kFile).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Call with s_Mutex held and use the reference only while holding it: SetForTests and
// ResetForTests replace or drop the object behind it.
const Json& Settings() {
    if (!s_Settings) {
        std::string text, path, error;
        // Stored before the read, so a failed read leaves an empty object. Later calls then
        // neither read the file nor log the failure again.
        s_Settings = Json::object();
        if (!ReadSettingsFile(text, path, error)) {
            SettingsError("服务设置文件 " + path + " 读取失败（" + error + "），使用默认设置");
        } else if (Json parsed = Json::parse(text, nullptr, false); parsed.is_discarded() || !parsed.is_object()) {
            SettingsError("服务设置文件 " + path + " 不是JSON对象，使用默认设置");
        } else {
            s_Settings = std::move(parsed);
        }
    }
    return *s_Settings;
}

double Seconds(const char* key, double fallback) {
    std::lock_guard lock(s_Mutex);
    const Json& settings = Settings();
    // The lookup below is on a const object, where a missing key is not inserted and must not be
    // asked for, so this test has to come first.
    if (!settings.contains(key)) return fallback;
    const Json& value = settings[key];
    // The negated comparison also turns NaN away. 0.5 and 86400 pass; 0, -1, 86401 and a quoted
    // "30" give the fallback.
    if (!value.is_number() || !(value.get<double>() > 0.0) || value.get<double>() > 86400.0) {
        SettingsError(std::string("服务设置 ") + key + " 的值 " + value.dump() + " 不是 0 到 86400 秒之间的数，使用默认值 " +
                      std::to_string(fallback));
        return fallback;
    }
    return value.get<double>();
}

// Missing keys and values that are not text are logged on each call and give empty text, so the
// result alone does not tell them from a setting that is empty.
std::string Text(const char* key) {
    std::lock_guard lock(s_Mutex);
    const Json& settings = Settings();
    if (!settings.contains(key)) {
        SettingsError(std::string("服务设置缺少 ") + key);
        return "";
    }
    if (!settings[key].is_string()) {
        SettingsError(std::string("服务设置 ") + key + " 不是文本");
        return "";
    }
    return settings[key].get<std::string>();
}

// A text setting that may be left out: empty without a log line when missing.
std::string OptionalText(const char* key) {
    std::lock_guard lock(s_Mutex);
    const Json& settings = Settings();
    if (!settings.contains(key)) return "";
    if (!settings[key].is_string()) {
        SettingsError(std::string("服务设置 ") + key + " 不是文本");
        return "";
    }
    return settings[key].get<std::string>();
}

}  // namespace

double VxSettings::httpConnectTimeoutSeconds() { return Seconds("http_connect_timeout_seconds", kDefaultConnectTimeoutSeconds); }
double VxSettings::httpTimeoutSeconds() { return Seconds("http_timeout_seconds", kDefaultTimeoutSeconds); }
bool VxSettings::IsBaseUrl(const std::string& url) {
    // Searching backwards from position 0 tests the prefix only. The result is the index of the
    // first host character, or 0 for an unknown scheme; letter case counts.
    const size_t scheme = url.rfind("http://", 0) == 0 ? 7 : url.rfind("https://", 0) == 0 ? 8 : 0;
    // With the http scheme the length must exceed 8, which leaves room for one host character
    // before the final slash. The test at the scheme index refuses a third slash in a row.
    return scheme != 0 && url.size() > scheme + 1 && url[scheme] != '/' && url.back() == '/';
}

// The lock covers the inner block only. A value that is no base URL falls out of that block and is
// logged once the lock is released. An override returns before the file is read.
std::string VxSettings::analyticsUrl() {
    {
        std::lock_guard lock(s_Mutex);
        if (!s_AnalyticsUrl.empty()) return s_AnalyticsUrl;
        const Json& settings = Settings();
        if (!settings.contains("analytics_url")) return kDefaultAnalyticsUrl;
        const Json& value = settings["analytics_url"];
        if (value.is_string() && IsBaseUrl(value.get<std::string>())) return value.get<std::string>();
    }
    SettingsError(std::string("服务设置 analytics_url 不是以 / 结尾的 http(s) 地址，使用默认值 ") + kDefaultAnalyticsUrl);
    return kDefaultAnalyticsUrl;
}

void VxSettings::SetAnalyticsUrl(const std::string& url) {
    std::lock_guard lock(s_Mutex);
    s_AnalyticsUrl = url;
}

// Takes the lock twice in turn, in OptionalText and in analyticsUrl, without nesting. A value of
// the wrong type arrives here as empty text and already logged, so only non-empty text gets a
// second check and its own log line.
std::string VxSettings::privacyImageUrl() {
    std::string url = OptionalText("privacy_image_url");
    if (IsBaseUrl(url)) return url;
    if (!url.empty()) SettingsError("服务设置 privacy_image_url 的值 " + url + " 不是以 / 结尾的 http(s) 地址，使用分析服务的图片路径");
    return analyticsUrl() + kPrivacyImagePath;
}

std::string VxSettings::privacySubject() { return OptionalText("privacy_subject"); }
std::string VxSettings::privacyContact() { return OptionalText("privacy_contact"); }
std::string VxSettings::privacyAddress() { return OptionalText("privacy_address"); }

int64_t VxSettings::adEventQueueCap() {
    std::lock_guard lock(s_Mutex);
    const Json& settings = Settings();
    if (!settings.contains("ad_event_queue_cap")) return kDefaultAdEventQueueCap;
    const Json& value = settings["ad_event_queue_cap"];
    // 5.0 is a real number and is refused, while 5 passes. An unsigned value beyond the int64_t
    // range turns negative in the conversion and is refused as less than 1.
    if (!value.is_number_integer() || value.get<int64_t>() < 1) {
        SettingsError("服务设置 ad_event_queue_cap 的值 " + value.dump() + " 不是 1 以上的整数，使用默认值 " +
                      std::to_string(kDefaultAdEventQueueCap));
        return kDefaultAdEventQueueCap;
    }
    return value.get<int64_t>();
}

std::string VxSettings::aesPassword() { return Text("aes_password"); }
std::string VxSettings::aesIv() { return Text("aes_iv"); }
std::string VxSettings::aesSalt() { return Text("aes_salt"); }

void VxSettings::SetForTests(const nlohmann::ordered_json& settings) {
    std::lock_guard lock(s_Mutex);
    // Anything but an object becomes an empty object, which makes the getters behave as if no key
    // were set. An analytics override stays in force.
    s_Settings = settings.is_object() ? settings : Json::object();
}

void VxSettings::ResetForTests() {
    std::lock_guard lock(s_Mutex);
    s_Settings.reset();
    s_AnalyticsUrl.clear();
}

}  // namespace Vx
