#pragma once
// A screen: one row of the "UIPanel" table; the id is the screen's UIFormId (100..107).

#include <string>

#include "Platform/Framework/DataRow.h"

namespace Zolvex {

class DRUIPanel : public Platform::DataRowBase {
public:
    /// The screen id.
    int Id() const override { return m_Id; }
    /// Name of the screen's template asset (before the screen asset pattern is applied).
    const std::string& AssetName() const { return m_AssetName; }
    /// The screen group the screen opens into.
    const std::string& UIGroupName() const { return m_UIGroupName; }
    /// Whether a second copy may open while one is open or loading.
    bool AllowMultiInstance() const { return m_AllowMultiInstance; }
    /// Whether the screens this one covers are paused while it is open.
    bool PauseCoveredUIForm() const { return m_PauseCoveredUIForm; }

    /// Columns: (unused), Id, (note), AssetName, UIGroupName, AllowMultiInstance, PauseCoveredUIForm.
    bool ParseDataRow(std::string_view line, Platform::DataRowError& error) override;
    /// Fields: Id, AssetName, UIGroupName, AllowMultiInstance, PauseCoveredUIForm.
    bool ParseDataRow(std::span<const uint8_t> bytes, Platform::DataRowError& error) override;

private:
    int m_Id = 0;
    std::string m_AssetName;
    std::string m_UIGroupName;
    bool m_AllowMultiInstance = false;
    bool m_PauseCoveredUIForm = false;
};

}  // namespace Zolvex
