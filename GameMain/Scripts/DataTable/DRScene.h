#pragma once
// A scene: one row of the "Scene" table. The table is loaded with the others; no game code reads it.

#include <string>

#include "Platform/Framework/DataRow.h"

namespace Zolvex {

class DRScene : public Platform::DataRowBase {
public:
    /// The scene id.
    int Id() const override { return m_Id; }
    /// Name of the scene asset.
    const std::string& AssetName() const { return m_AssetName; }
    /// Sound row id of the scene's background music.
    int BackgroundMusicId() const { return m_BackgroundMusicId; }

    /// Columns: (unused), Id, (note), AssetName, BackgroundMusicId.
    bool ParseDataRow(std::string_view line, Platform::DataRowError& error) override;
    /// Fields: Id, AssetName, BackgroundMusicId.
    bool ParseDataRow(std::span<const uint8_t> bytes, Platform::DataRowError& error) override;

private:
    int m_Id = 0;
    std::string m_AssetName;
    int m_BackgroundMusicId = 0;
};

}  // namespace Zolvex
