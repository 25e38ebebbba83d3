#pragma once
// The player car's record, with the driving limits taken from its car data row.

#include "GameMain/Scripts/Entity/EntityData/CarData.h"

namespace Zolvex {

class MyCarData : public CarData {
public:
    /// Looks up the "CarDate" row `typeId`: top speed x 0.25, acceleration / 80, nitro top
    /// speed x 0.25. Without such a row the three limits stay 0.
    MyCarData(int32_t entityId, int32_t typeId);

    float MaxSpeed() const { return m_MaxSpeed; }
    float AcceleratedSpeed() const { return m_AcceleratedSpeed; }
    float NsitrogenMaxSpeed() const { return m_NsitrogenMaxSpeed; }

    float m_MaxSpeed = 0.f;
    float m_AcceleratedSpeed = 0.f;
    float m_NsitrogenMaxSpeed = 0.f;
};

}  // namespace Zolvex
