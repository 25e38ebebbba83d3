/*
 * Loads named configuration values and answers typed lookups on them. A load request passes
 * through the resource manager, whose callback parses the text and queues a success or failure
 * event. Values are stored as text and converted at each lookup, so a wrongly typed value shows up
 * only as the caller's default.
 */
#include "Platform/Framework/Config.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Framework/DataRow.h"

namespace Platform {

bool ConfigManager::ParseData(std::string_view text, const std::string& sourceName, std::string* error) {
    // Collected apart from the live values, so a bad line halfway through changes nothing.
    std::map<std::string, std::string> values;
    bool ok = ForEachTableLine(text, [&](std::string_view line, int lineNumber) {
        auto columns = SplitDataRowColumns(line);
        // Column 0 is ignored: a line of tab, Speed, tab, note, tab, 5 splits into an empty text,
        // Speed, note and 5. Columns past the fourth are accepted and ignored.
        if (columns.size() < 4 || columns[1].empty()) {
            if (error) {
                *error = "configuration '" + sourceName + "' line " + std::to_string(lineNumber) +
                         ": expected a name in column 1 and a value in column 3";
            }
            return false;
        }
        // Copied into strings because the columns are views into the text. A name repeated in one
        // text keeps its last value.
        values[std::string(columns[1])] = std::string(columns[3]);
        return true;
    });
    if (!ok) return false;
    // Merges over what is already loaded, so a later configuration overrides equal names and
    // leaves the others.
    for (auto& [k, v] : values) m_Values[k] = v;
    return true;
}

void ConfigManager::ReadData(const std::string& assetName, int priority, UserData userData) {
    auto fail = [this](const std::string& name, const std::string& error, const UserData& data) {
        Log::Error("cannot load configuration '" + name + "': " + error);
        auto e = std::make_shared<LoadConfigFailureEventArgs>();
        e->ConfigAssetName = name;
        e->ErrorMessage = error;
        e->UserData = data;
        m_Events.Fire(this, std::move(e));
    };
    LoadAssetCallbacks callbacks;
    // Takes its own copy of the failure handler, since it may run after this method has returned.
    // Both capture this manager, which must outlive a pending load.
    callbacks.success = [this, fail](const std::string& name, const std::shared_ptr<Asset>& asset, float duration,
                                     const UserData& data) {
        auto text = std::dynamic_pointer_cast<TextAsset>(asset);
        // Stays as the message when the cast gives null; otherwise a parse failure overwrites it.
        std::string error = "the asset is not text";
        if (!text || !ParseData(text->text(), name, &error)) {
            fail(name, error, data);
            return;
        }
        auto e = std::make_shared<LoadConfigSuccessEventArgs>();
        e->ConfigAssetName = name;
        e->Duration = duration;
        e->UserData = data;
        m_Events.Fire(this, std::move(e));
    };
    callbacks.failure = fail;
    m_Resources.LoadAsset(assetName, priority, std::move(callbacks), std::move(userData));
}

std::string ConfigManager::GetString(const std::string& name, const std::string& defaultValue) const {
    auto it = m_Values.find(name);
    return it == m_Values.end() ? defaultValue : it->second;
}

// A missing name and text that is not wholly a number, such as "12abc", both give the default. The
// local is read only after a successful parse.
int ConfigManager::GetInt(const std::string& name, int defaultValue) const {
    int v;
    auto it = m_Values.find(name);
    return it != m_Values.end() && ParseDataInt(it->second, v) ? v : defaultValue;
}

float ConfigManager::GetFloat(const std::string& name, float defaultValue) const {
    float v;
    auto it = m_Values.find(name);
    return it != m_Values.end() && ParseDataFloat(it->second, v) ? v : defaultValue;
}

// Only true and false in any letter case count, so a stored "1" gives the default.
bool ConfigManager::GetBool(const std::string& name, bool defaultValue) const {
    bool v;
    auto it = m_Values.find(name);
    return it != m_Values.end() && ParseDataBool(it->second, v) ? v : defaultValue;
}

}  // namespace Platform
