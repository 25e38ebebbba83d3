#pragma once
// Loading a data table by name: "CarDate" makes the car table, "CarDate_X" a further car table
// named X.

#include <string>

#include "Platform/Core/Object.h"

namespace Platform {
class DataTableManager;
}

namespace Zolvex {

class DataTableExtension {
public:
    /// Creates the table for `dataTableName` and starts reading `dataTableAssetName` into it
    /// (load priority 100); success or failure arrives on the event pool. An empty name, a
    /// name of more than two parts, or one without a row class does nothing.
    static void LoadDataTable(Platform::DataTableManager& dataTableComponent, const std::string& dataTableName,
                              const std::string& dataTableAssetName, Platform::UserData userData);
};

}  // namespace Zolvex
