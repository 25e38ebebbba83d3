/*
 * Turns a text line or a binary record into a screen row, with the group and the two flags that go
 * with its template.
 */
#include "GameMain/Scripts/DataTable/DRUIPanel.h"

#include "Platform/Framework/BinaryIO.h"

namespace Zolvex {

bool DRUIPanel::ParseDataRow(std::string_view line, Platform::DataRowError& error) {
    Platform::TextRowReader columns(line, error);
    columns.Skip();
    columns.Read(m_Id);
    columns.Skip();
    columns.Read(m_AssetName);
    columns.Read(m_UIGroupName);
    // Both flags are bools, so swapping these two reads would compile and silently exchange their
    // meanings; the binary parser uses the same order.
    columns.Read(m_AllowMultiInstance);
    columns.Read(m_PauseCoveredUIForm);
    return columns.End();
}

bool DRUIPanel::ParseDataRow(std::span<const uint8_t> bytes, Platform::DataRowError& error) {
    Platform::BinaryReader fields(bytes, error);
    fields.Read(m_Id);
    fields.Read(m_AssetName);
    fields.Read(m_UIGroupName);
    fields.Read(m_AllowMultiInstance);
    fields.Read(m_PauseCoveredUIForm);
    return fields.Ok();
}

}  // namespace Zolvex
