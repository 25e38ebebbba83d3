/*
 * Parses a scene row, its id, asset name and music id, from a text line or a binary record.
 */
#include "GameMain/Scripts/DataTable/DRScene.h"

#include "Platform/Framework/BinaryIO.h"

namespace Zolvex {

bool DRScene::ParseDataRow(std::string_view line, Platform::DataRowError& error) {
    Platform::TextRowReader columns(line, error);
    columns.Skip();
    columns.Read(m_Id);
    columns.Skip();
    columns.Read(m_AssetName);
    // The music id is stored as a plain number; nothing here checks that a sound row with it
    // exists.
    columns.Read(m_BackgroundMusicId);
    return columns.End();
}

bool DRScene::ParseDataRow(std::span<const uint8_t> bytes, Platform::DataRowError& error) {
    Platform::BinaryReader fields(bytes, error);
    fields.Read(m_Id);
    fields.Read(m_AssetName);
    fields.Read(m_BackgroundMusicId);
    return fields.Ok();
}

}  // namespace Zolvex
