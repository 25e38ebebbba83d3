#pragma once
// A spawnable entity type: one row of the "Entity" table. Ids: cars 10001..10007, the camera rig
// 11111, tracks 30001..30030.

#include <string>

#include "Platform/Framework/DataRow.h"

namespace Zolvex {

class DREntity : public Platform::DataRowBase {
public:
    /// The entity type id.
    int Id() const override { return m_Id; }
    /// Name of the entity's template asset (before the car or track asset pattern is applied).
    const std::string& AssetName() const { return m_AssetName; }

    /// Columns: (unused), Id, (note), AssetName.
    bool ParseDataRow(std::string_view line, Platform::DataRowError& error) override;
    /// Fields: Id, AssetName.
    bool ParseDataRow(std::span<const uint8_t> bytes, Platform::DataRowError& error) override;

private:
    int m_Id = 0;
    std::string m_AssetName;
};

}  // namespace Zolvex
