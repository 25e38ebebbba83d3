#pragma once
// Reading a data table's asset: the asset loads asynchronously, its text (or bytes, for a
// ".bytes" asset) fills the table, and load-data-table success or failure is fired.

#include <string>

#include "Platform/Framework/EventPool.h"

namespace Platform {

class DataTableBase;
class DataTableManager;
class ResourceManager;

struct LoadDataTableSuccessEventArgs : GameEvent<LoadDataTableSuccessEventArgs> {
    std::string DataTableAssetName;
    float Duration = 0.f;
    Platform::UserData UserData;
};

struct LoadDataTableFailureEventArgs : GameEvent<LoadDataTableFailureEventArgs> {
    std::string DataTableAssetName;
    std::string ErrorMessage;
    Platform::UserData UserData;
};

/// Starts reading `assetName` into `table` (which the manager keeps). A missing asset or a
/// bad row fails the whole load with a log line naming the table, the line and the column.
void ReadDataTable(ResourceManager& resources, EventPool& events, DataTableManager& tables, const DataTableBase& table,
                   const std::string& assetName, int priority, UserData userData);

}  // namespace Platform
