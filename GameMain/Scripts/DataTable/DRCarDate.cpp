/*
 * Reads a garage car from its text or binary form, keeping the speeds in the table's display
 * units; MyCarData does the scaling.
 */
#include "GameMain/Scripts/DataTable/DRCarDate.h"

#include "Platform/Framework/BinaryIO.h"

namespace Zolvex {

bool DRCarDate::ParseDataRow(std::string_view line, Platform::DataRowError& error) {
    Platform::TextRowReader columns(line, error);
    columns.Skip();
    columns.Read(m_Id);
    columns.Skip();
    columns.Read(m_CarName);
    columns.Read(m_CarPrice);
    columns.Read(m_CarGrade);
    // These three floats share a type, so a changed read order would still compile and mix up the
    // car's limits.
    columns.Read(m_MaxSpeed);
    columns.Read(m_AcceleratedSpeed);
    columns.Read(m_NsitrogenMaxSpeed);
    return columns.End();
}

bool DRCarDate::ParseDataRow(std::span<const uint8_t> bytes, Platform::DataRowError& error) {
    Platform::BinaryReader fields(bytes, error);
    // Keep this order in step with the text parser, minus its two skipped columns.
    fields.Read(m_Id);
    fields.Read(m_CarName);
    fields.Read(m_CarPrice);
    fields.Read(m_CarGrade);
    fields.Read(m_MaxSpeed);
    fields.Read(m_AcceleratedSpeed);
    fields.Read(m_NsitrogenMaxSpeed);
    return fields.Ok();
}

}  // namespace Zolvex
