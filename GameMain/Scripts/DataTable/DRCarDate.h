#pragma once
// A car of the garage: one row of the "CarDate" table. Row position i is car index i of the saved
// progress and carries id 10001 + i. Speeds are display units; the player-car record scales them
// for driving.

#include <string>

#include "Platform/Framework/DataRow.h"

namespace Zolvex {

class DRCarDate : public Platform::DataRowBase {
public:
    /// The car's id, 10001 + its car index.
    int Id() const override { return m_Id; }
    /// Name shown in the garage.
    const std::string& CarName() const { return m_CarName; }
    /// Purchase price in coins.
    int CarPrice() const { return m_CarPrice; }
    /// Number of stars shown, 0..5.
    int CarGrade() const { return m_CarGrade; }
    /// Top speed (display units, drawn against 300).
    float MaxSpeed() const { return m_MaxSpeed; }
    /// Acceleration (display units, drawn against 50).
    float AcceleratedSpeed() const { return m_AcceleratedSpeed; }
    /// Top speed under nitro (display units, drawn against 350).
    float NsitrogenMaxSpeed() const { return m_NsitrogenMaxSpeed; }

    /// Columns: (unused), Id, (note), CarName, CarPrice, CarGrade, MaxSpeed, AcceleratedSpeed, NsitrogenMaxSpeed.
    bool ParseDataRow(std::string_view line, Platform::DataRowError& error) override;
    /// Fields: Id, CarName, CarPrice, CarGrade, MaxSpeed, AcceleratedSpeed, NsitrogenMaxSpeed.
    bool ParseDataRow(std::span<const uint8_t> bytes, Platform::DataRowError& error) override;

private:
    int m_Id = 0;
    std::string m_CarName;
    int m_CarPrice = 0;
    int m_CarGrade = 0;
    float m_MaxSpeed = 0.f;
    float m_AcceleratedSpeed = 0.f;
    float m_NsitrogenMaxSpeed = 0.f;
};

}  // namespace Zolvex
