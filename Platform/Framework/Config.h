#pragma once
// The framework's configuration: named values read from a configuration table file with the
// same line layout as the data tables (column 1 the name, column 2 a note, column 3 the value).

#include <map>
#include <string>
#include <string_view>

#include "Platform/Framework/EventPool.h"

namespace Platform {

class ResourceManager;

struct LoadConfigSuccessEventArgs : GameEvent<LoadConfigSuccessEventArgs> {
    std::string ConfigAssetName;
    float Duration = 0.f;
    Platform::UserData UserData;
};

struct LoadConfigFailureEventArgs : GameEvent<LoadConfigFailureEventArgs> {
    std::string ConfigAssetName;
    std::string ErrorMessage;
    Platform::UserData UserData;
};

class ConfigManager : public Object {
public:
    ConfigManager(ResourceManager& resources, EventPool& events) : m_Resources(resources), m_Events(events) {}

    /// Reads a configuration asset (asynchronously); fires load-config success or failure.
    void ReadData(const std::string& assetName, int priority, UserData userData = {});
    /// Adds the values of a configuration text; on a bad line sets `error` (naming the line)
    /// and adds nothing.
    bool ParseData(std::string_view text, const std::string& sourceName, std::string* error);

    bool HasConfig(const std::string& name) const { return m_Values.count(name) > 0; }
    std::string GetString(const std::string& name, const std::string& defaultValue = "") const;
    int GetInt(const std::string& name, int defaultValue = 0) const;
    float GetFloat(const std::string& name, float defaultValue = 0.f) const;
    bool GetBool(const std::string& name, bool defaultValue = false) const;
    int Count() const { return static_cast<int>(m_Values.size()); }

private:
    ResourceManager& m_Resources;
    EventPool& m_Events;
    std::map<std::string, std::string> m_Values;
};

}  // namespace Platform
