/*
 * Ties table names to row classes: one function builds the registered name, the other registers
 * the five classes under names built the same way, so lookup and registration can't drift apart.
 */
#include "GameMain/Scripts/DataTable/DataRowTypes.h"

#include "GameMain/Scripts/DataTable/DRAudioClip.h"
#include "GameMain/Scripts/DataTable/DRCarDate.h"
#include "GameMain/Scripts/DataTable/DREntity.h"
#include "GameMain/Scripts/DataTable/DRScene.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "Platform/Framework/DataTableManager.h"

namespace Zolvex {

std::string DataRowTypeName(std::string_view tableName) {
    std::string name(kDataRowTypePrefix);
    name += tableName;
    return name;
}

// Must run before DataTableExtension::LoadDataTable, which refuses a table whose row type isn't
// registered. A new row class needs its own line here.
void RegisterDataRowTypes() {
    using Platform::DataTableManager;
    DataTableManager::RegisterRowType<DRAudioClip>(DataRowTypeName("AudioClip"));
    DataTableManager::RegisterRowType<DRCarDate>(DataRowTypeName("CarDate"));
    DataTableManager::RegisterRowType<DREntity>(DataRowTypeName("Entity"));
    DataTableManager::RegisterRowType<DRScene>(DataRowTypeName("Scene"));
    DataTableManager::RegisterRowType<DRUIPanel>(DataRowTypeName("UIPanel"));
}

}  // namespace Zolvex
