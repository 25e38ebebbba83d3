/*
 * Fills one sound row from a text line or a binary record; both parsers set the same seven
 * members.
 */
#include "GameMain/Scripts/DataTable/DRAudioClip.h"

#include "Platform/Framework/BinaryIO.h"

namespace Zolvex {

bool DRAudioClip::ParseDataRow(std::string_view line, Platform::DataRowError& error) {
    Platform::TextRowReader columns(line, error);
    // The first column and the note after Id are stepped over, which makes AssetName the fourth
    // column of the line.
    columns.Skip();
    columns.Read(m_Id);
    columns.Skip();
    columns.Read(m_AssetName);
    columns.Read(m_Priority);
    columns.Read(m_Loop);
    columns.Read(m_Volume);
    columns.Read(m_SpatialBlend);
    columns.Read(m_MaxDistance);
    return columns.End();
}

bool DRAudioClip::ParseDataRow(std::span<const uint8_t> bytes, Platform::DataRowError& error) {
    Platform::BinaryReader fields(bytes, error);
    // No skips here: the binary record holds only the stored fields.
    fields.Read(m_Id);
    fields.Read(m_AssetName);
    fields.Read(m_Priority);
    fields.Read(m_Loop);
    fields.Read(m_Volume);
    fields.Read(m_SpatialBlend);
    fields.Read(m_MaxDistance);
    return fields.Ok();
}

}  // namespace Zolvex
