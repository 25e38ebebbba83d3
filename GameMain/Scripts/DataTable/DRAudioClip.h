#pragma once
// A sound: one row of the "AudioClip" table. Id 10000 is the background music; 10001 and 10002
// are the two finish sounds.

#include <string>

#include "Platform/Framework/DataRow.h"

namespace Zolvex {

class DRAudioClip : public Platform::DataRowBase {
public:
    /// The sound id.
    int Id() const override { return m_Id; }
    /// Name of the sound asset (before the sound asset pattern is applied).
    const std::string& AssetName() const { return m_AssetName; }
    /// Playback priority.
    int Priority() const { return m_Priority; }
    /// Whether the sound loops.
    bool Loop() const { return m_Loop; }
    /// Volume within its sound group, 0..1.
    float Volume() const { return m_Volume; }
    /// 0 for flat sound up to 1 for positional sound.
    float SpatialBlend() const { return m_SpatialBlend; }
    /// Audible distance (kept with the row; the sound operations use their own).
    float MaxDistance() const { return m_MaxDistance; }

    /// Columns: (unused), Id, (note), AssetName, Priority, Loop, Volume, SpatialBlend, MaxDistance.
    bool ParseDataRow(std::string_view line, Platform::DataRowError& error) override;
    /// Fields: Id, AssetName, Priority, Loop, Volume, SpatialBlend, MaxDistance.
    bool ParseDataRow(std::span<const uint8_t> bytes, Platform::DataRowError& error) override;

private:
    int m_Id = 0;
    std::string m_AssetName;
    int m_Priority = 0;
    bool m_Loop = false;
    float m_Volume = 0.f;
    float m_SpatialBlend = 0.f;
    float m_MaxDistance = 0.f;
};

}  // namespace Zolvex
