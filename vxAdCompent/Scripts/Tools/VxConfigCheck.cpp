/*
 * Runs a configuration text through the services' own getters and reports what each would read,
 * together with the traps found. ConfigOf picks the configuration object out of the text,
 * ConfigInPlace puts it into the shared VxUtils fields, and Read calls one getter while capturing
 * its log lines. ReadTrap and AdLocationTraps turn those results into warnings, and
 * CheckConfigText adds unknown keys, removes duplicates and sets the status. While the check runs,
 * other users of the VxUtils fields would see the configuration being checked.
 */
#include "vxAdCompent/Scripts/Tools/VxConfigCheck.h"

#include <algorithm>
#include <optional>

#include "Platform/Core/Log.h"
#include "vxAdCompent/Scripts/Entity/VxAdConfig.h"
#include "vxAdCompent/Scripts/Tools/VxConfigCatalogue.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

// Read looks for this text in the captured lines to tell a rejected value from an accepted one, so
// it has to match the wording the getters log.
constexpr const char* kBadFormLine = "配置字段格式错误";
// The head of the services' lines on the engine console.
constexpr const char* kServicesPrefix = "[VxCommon]:";

// The keys of the Android host's record, read by the host check and not by a getter.
constexpr const char* kRecordKeys[] = {"app_id", "version", "channel"};

// Puts a configuration in place of the services' one, with the getters' lines sent to the
// engine console, and puts everything back when it goes.
class ConfigInPlace {
public:
    // The initialiser list saves all four fields before the body overwrites three of them. The log
    // array is not replaced here, but it is saved so that lines added during the check disappear
    // again afterwards.
    explicit ConfigInPlace(const Json& config)
        : m_OpenAd(VxUtils::openAd),
          m_Config(VxUtils::configJsonData),
          m_ToConsole(VxUtils::show_log_to_console),
          m_Held(VxUtils::logArray) {
        VxUtils::openAd = true;
        VxUtils::configJsonData = config;
        VxUtils::show_log_to_console = true;
    }
    ~ConfigInPlace() {
        VxUtils::openAd = m_OpenAd;
        VxUtils::configJsonData = m_Config;
        VxUtils::show_log_to_console = m_ToConsole;
        VxUtils::logArray = m_Held;
    }
    // A copy would restore the saved fields a second time from its own destructor, possibly over
    // newer values, so copying is ruled out.
    ConfigInPlace(const ConfigInPlace&) = delete;
    ConfigInPlace& operator=(const ConfigInPlace&) = delete;

private:
    bool m_OpenAd;
    std::optional<Json> m_Config;
    bool m_ToConsole;
    std::vector<std::string> m_Held;
};

// What one getter call gave: the value as text and the services' lines it wrote.
struct Reading {
    std::string value;
    std::vector<std::string> lines;
    bool unreadable = false;
};

std::string Quoted(const std::string& text) { return JsonText(Json(text)); }

// Needs a ConfigInPlace alive, since the getters read the configuration from VxUtils. The capture
// is created before the getter is called, so that it sees the lines of this read.
Reading Read(const std::string& key, const VxConfigRead& read) {
    Platform::LogCapture capture;
    Reading reading;
    switch (read.reader) {
        case VxConfigReader::Text:
        case VxConfigReader::TrueText:
            reading.value = Quoted(VxUtils::getConfigStrValue(key, read.defaultValue.get<std::string>()));
            break;
        case VxConfigReader::Integer:
            reading.value = std::to_string(VxUtils::getConfigIntValue(key, read.defaultValue.get<int32_t>()));
            break;
        case VxConfigReader::Number:
            reading.value = ShortestText(VxUtils::getConfigFloatValue(key, read.defaultValue.get<float>()));
            break;
        case VxConfigReader::Boolean:
            reading.value = VxUtils::getConfigBooleanValue(key, read.defaultValue.get<bool>()) ? "true" : "false";
            break;
        case VxConfigReader::Json:
        case VxConfigReader::AdLocations: {
            // This getter takes no default, so the catalogue's default for these readers is not
            // used here.
            std::string text = JsonText(VxUtils::getConfigJsonArryValue(key));
            reading.value = text.empty() ? "(empty)" : text;
            break;
        }
    }
    for (const Platform::LogCapture::Entry& entry : capture.Entries()) {
        reading.lines.push_back(entry.message);
        if (entry.message.find(kBadFormLine) != std::string::npos) reading.unreadable = true;
    }
    return reading;
}

// The trap of a value its reader takes but that does not do what it seems to, if any.
std::optional<std::string> ReadTrap(const std::string& key, const VxConfigRead& read, const Json& value, const Reading& reading) {
    std::string text = TextForm(value);
    // The tests run from the most specific to the general: the first match returns, so the last
    // message covers only what the two before it did not explain.
    if (reading.unreadable) {
        // The key is read as a number by one agent and as an integer by the other. A value such as
        // 2.5 can therefore suit the first and be unreadable to the second, which then uses -1.
        if (key == "interval_time_show_cp" && read.reader == VxConfigReader::Integer)
            return key + ": " + JsonText(value) + " has a fraction or another form; the " + read.caller +
                   " reads it as an integer and takes the default " + JsonText(read.defaultValue);
        if (read.reader == VxConfigReader::Integer && value.is_string() && ParseFloat(text))
            return key + ": the number given as text " + JsonText(value) +
                   " is not a whole number; the integer reader takes the default " + JsonText(read.defaultValue);
        return key + ": " + JsonText(value) + " does not read as " + ToString(read.reader) + "; the " + read.caller +
               " takes the default " + JsonText(read.defaultValue);
    }
    // Catches text that ParseBoolean takes as true but that is not exactly "true", which is what
    // this reader compares with. Text that does not parse as a boolean counts as false here and
    // raises no trap.
    if (read.reader == VxConfigReader::TrueText && text != "true" && ParseBoolean(text).value_or(false))
        return key + ": " + JsonText(value) + " reads as the text " + Quoted(text) + ", which is not \"true\": the " +
               read.caller + " asks for no interstitial (write \"true\")";
    return std::nullopt;
}

// The traps of the ad switches: every line the switches' reader writes names a skipped or
// replaced entry, or a value that is not a list of entries.
std::vector<std::string> AdLocationTraps(const std::string& key, const Json& value) {
    Platform::LogCapture capture;
    VxAdConfig::ReadLocationConfigs(value);
    std::vector<std::string> traps;
    for (const Platform::LogCapture::Entry& entry : capture.Entries()) {
        std::string_view message = entry.message;
        // Strips the console head and then the key, because the key is put back in front in the
        // traps' own form: "[VxCommon]:ad_location_configs x" becomes "ad_location_configs: x".
        // The views point into the capture's entries, which outlive the loop.
        if (message.starts_with(kServicesPrefix)) message.remove_prefix(std::string_view(kServicesPrefix).size());
        if (message.starts_with(key + " ")) message.remove_prefix(key.size() + 1);
        traps.push_back(key + ": " + std::string(message));
    }
    return traps;
}

// On equal distances min_element keeps the earlier catalogue entry. The result is dereferenced
// unchecked, so the catalogue must not be empty. For "game_nam" it gives "game_name", one edit
// away.
std::string NearestKey(const std::string& key) {
    const std::vector<VxConfigKey>& catalogue = ConfigCatalogue();
    auto nearest = std::min_element(catalogue.begin(), catalogue.end(), [&](const VxConfigKey& a, const VxConfigKey& b) {
        return EditDistance(key, a.key) < EditDistance(key, b.key);
    });
    return nearest->key;
}

// The configuration object of the text's form, with a line naming the form; traps for a
// resource the services would not start from.
std::optional<Json> ConfigOf(const Json& root, std::string& form, bool& record, std::vector<std::string>& traps) {
    const Json* appData = nullptr;
    // A top-level app_data wins over one nested in data. Each lookup follows a contains check
    // because operator[] on a const object requires the key to exist.
    if (root.contains("app_data"))
        appData = &root["app_data"];
    else if (root.contains("data") && root["data"].is_object() && root["data"].contains("app_data"))
        appData = &root["data"]["app_data"];
    if (appData) {
        form = "analytics answer (app_data)";
        if (appData->is_object()) return *appData;
        traps.push_back("app_data: not a JSON object; the log-in leaves the configuration as it was");
        return std::nullopt;
    }
    if (root.contains("other") || root.contains("test")) {
        form = "resource (other, test)";
        const Json* other = root.contains("other") ? &root["other"] : nullptr;
        // This adds a trap but does not return, so test is still examined and its keys are checked
        // as well.
        if (!other || !other->is_object() || !other->contains("qm_app_id"))
            traps.push_back("other.qm_app_id: missing; the services do not start");
        if (!root.contains("test")) {
            traps.push_back("test: missing; the services have no configuration");
            return std::nullopt;
        }
        if (!root["test"].is_object()) {
            traps.push_back("test: not a JSON object; the services do not start");
            return std::nullopt;
        }
        return root["test"];
    }
    // Any object without the marker keys above ends here and is taken whole. Setting record lets
    // the caller accept the kRecordKeys names instead of reporting them as unknown.
    form = "configuration object (Android host's answer)";
    record = true;
    return root;
}

}  // namespace

// Counts the fewest single-character insertions, deletions and replacements, comparing bytes and
// case. One row of the table is enough: diagonal keeps the previous row's left neighbour, and
// above saves a cell before it is overwritten. For "ab" and "b" the row goes from 0 1 to 1 1 to 2
// 1, giving 1. If one text is empty, the result is the other's length.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Status 2 means the text is not a JSON object, 1 that at least one trap was found, 0 that there
// was none.
VxConfigCheckResult CheckConfigText(const std::string& text) {
    VxConfigCheckResult result;
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // tests, instead of a throw.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.report = root.is_discarded() ? "not JSON text\n" : "not a JSON object\n";
        result.status = 2;
        return result;
    }
    std::string form;
    bool record = false;
    std::optional<Json> config = ConfigOf(root, form, record, result.traps);
    result.report = "form: " + form + "\n";
    // Without a usable configuration an empty object stands in, so the report still lists each key
    // with its default, and the trap from ConfigOf makes the status 1.
    Json used = config.value_or(Json::object());
    {
        // The enclosing block ends this object's life right after the getter runs, so the
        // services' own state is back before the rest of the report is built.
        ConfigInPlace inPlace(used);
        for (const VxConfigKey& entry : ConfigCatalogue()) {
            bool present = used.contains(entry.key);
            for (const VxConfigRead& read : entry.reads) {
                Reading reading = Read(entry.key, read);
                const char* why = !present             ? "absent, the default"
                                  : reading.unreadable ? "present but unreadable, the default"
                                                       : "present and read";
                result.report +=
                    entry.key + " [" + ToString(read.reader) + ", " + read.caller + "] = " + reading.value + ": " + why + "\n";
                for (const std::string& line : reading.lines) result.report += "    " + line + "\n";
                // An absent key cannot hold a trap, and used[entry.key] on this non-const object
                // would insert a null for it.
                if (!present) continue;
                if (std::optional<std::string> trap = ReadTrap(entry.key, read, used[entry.key], reading))
                    result.traps.push_back(*trap);
            }
            // Stands outside the loop over the reads, so the switches are examined once per key
            // although the key has several reads.
            if (present && entry.reads.front().reader == VxConfigReader::AdLocations) {
                std::vector<std::string> traps = AdLocationTraps(entry.key, used[entry.key]);
                result.traps.insert(result.traps.end(), traps.begin(), traps.end());
            }
        }
    }
    for (const auto& [key, value] : used.items()) {
        if (FindConfigKey(key)) continue;
        if (record && std::find(std::begin(kRecordKeys), std::end(kRecordKeys), key) != std::end(kRecordKeys)) continue;
        result.traps.push_back(key + ": unknown key, no getter reads it (nearest known: " + NearestKey(key) + ")");
    }
    // Two reads of one key with one fault name it once.
    std::vector<std::string> unique;
    // Keeps the first occurrence and the order of discovery. It must come before the report lines
    // below, so that the printed count matches the traps listed.
    for (const std::string& trap : result.traps)
        if (std::find(unique.begin(), unique.end(), trap) == unique.end()) unique.push_back(trap);
    result.traps = unique;
    for (const std::string& trap : result.traps) result.report += "TRAP " + trap + "\n";
    result.report += result.traps.empty() ? "no traps\n" : std::to_string(result.traps.size()) + " trap(s)\n";
    result.status = result.traps.empty() ? 0 : 1;
    return result;
}

}  // namespace Vx
