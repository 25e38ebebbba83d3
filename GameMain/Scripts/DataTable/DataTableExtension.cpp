/*
 * Turns a table name into a row class and an optional table name, finds or creates that table, and
 * starts reading the asset into it.
 */
#include "GameMain/Scripts/DataTable/DataTableExtension.h"

#include <vector>

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DataRowTypes.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/DataTableLoad.h"
#include "Platform/Framework/DataTableManager.h"

namespace Zolvex {

void DataTableExtension::LoadDataTable(Platform::DataTableManager& dataTableComponent, const std::string& dataTableName,
                                       const std::string& dataTableAssetName, Platform::UserData userData) {
    if (dataTableName.empty()) {
        Platform::Log::Warn("Data table name is invalid.", Platform::LogSource::Game);
        return;
    }
    // Splits at each underscore: "CarDate" gives one part, "CarDate_X" gives "CarDate" and "X",
    // and "CarDate_X_Y" gives three and is rejected below.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t split = dataTableName.find('_', start);
        parts.push_back(dataTableName.substr(start, split == std::string::npos ? std::string::npos : split - start));
        if (split == std::string::npos) break;
        start = split + 1;
    }
    if (parts.size() > 2) {
        Platform::Log::Warn("Data table name '" + dataTableName + "' is invalid.", Platform::LogSource::Game);
        return;
    }
    std::string rowType = DataRowTypeName(parts[0]);
    if (!Platform::DataTableManager::HasRowType(rowType)) {
        Platform::Log::Warn("Can not get data row type with class type '" + rowType + "'.", Platform::LogSource::Game);
        return;
    }
    // A name without a second part uses the empty table name, and so does one that ends in its
    // only underscore, such as "CarDate_".
    std::string name = parts.size() > 1 ? parts[1] : "";
    Platform::DataTableBase* table = dataTableComponent.GetDataTable(rowType, name);
    // An existing table with the same row type and name is reused, so a repeated load reads into
    // it again.
    if (!table) table = dataTableComponent.CreateDataTable(rowType, name);
    // The table has already been created here, so a missing service leaves it in the manager with
    // no read started.
    if (!table || !GameEntry::Resource || !GameEntry::Event) return;
    Platform::ReadDataTable(*GameEntry::Resource, *GameEntry::Event, dataTableComponent, *table, dataTableAssetName, 100,
                            std::move(userData));
}

}  // namespace Zolvex
