/*
 * Parses the row that maps an entity type id to its template name, from text or binary.
 */
#include "GameMain/Scripts/DataTable/DREntity.h"

#include "Platform/Framework/BinaryIO.h"

namespace Zolvex {

bool DREntity::ParseDataRow(std::string_view line, Platform::DataRowError& error) {
    Platform::TextRowReader columns(line, error);
    columns.Skip();
    columns.Read(m_Id);
    // Steps over the note column, so the name comes from the fourth column, not the third.
    columns.Skip();
    columns.Read(m_AssetName);
    return columns.End();
}

bool DREntity::ParseDataRow(std::span<const uint8_t> bytes, Platform::DataRowError& error) {
    Platform::BinaryReader fields(bytes, error);
    fields.Read(m_Id);
    fields.Read(m_AssetName);
    return fields.Ok();
}

}  // namespace Zolvex
