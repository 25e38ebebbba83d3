#pragma once
// Loads the configuration, the five data tables and the font, one loaded flag each, and moves
// on once every flag is set and the tables hold what the game needs (CheckGameTables). A failed
// load or check is a start failure (GameStartFailure): the game stays here with the message shown.

#include <map>
#include <string>

#include "GameMain/Scripts/Procedure/ProcedureBase.h"

namespace Zolvex {

class ProcedurePreload : public ProcedureBase {
public:
    static inline const char* const kDataTableNames[] = {"AudioClip", "CarDate", "Entity", "Scene", "UIPanel"};

    void OnEnter() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(bool isShutdown) override;

    /// The loaded flags, by asset name (tests read them).
    const std::map<std::string, bool>& LoadedFlags() const { return m_LoadedFlag; }

private:
    void PreloadResources();
    void LoadConfig(const std::string& configName);
    void LoadDataTable(const std::string& dataTableName);
    void LoadFont(const std::string& fontName);

    std::map<std::string, bool> m_LoadedFlag;
    int m_Tokens[4] = {0, 0, 0, 0};
};

}  // namespace Zolvex
