/*
 * Converts a car's display figures into driving limits: a top speed of 200 becomes 50 and an
 * acceleration of 40 becomes 0.5.
 */
#include "GameMain/Scripts/Entity/EntityData/MyCarData.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRCarDate.h"
#include "Platform/Framework/DataTableManager.h"

namespace Zolvex {

MyCarData::MyCarData(int32_t entityId, int32_t typeId) : CarData(entityId, typeId) {
    // Each early return leaves the limits at their initial 0, with no error reported.
    if (!GameEntry::DataTable) return;
    auto* table = GameEntry::DataTable->GetDataTable<DRCarDate>();
    const DRCarDate* row = table ? table->GetDataRow(typeId) : nullptr;
    if (!row) return;
    m_MaxSpeed = row->MaxSpeed() * 0.25f;
    m_AcceleratedSpeed = row->AcceleratedSpeed() / 80.f;
    m_NsitrogenMaxSpeed = row->NsitrogenMaxSpeed() * 0.25f;
}

}  // namespace Zolvex
