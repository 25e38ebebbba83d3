#pragma once
// A rival car: random acceleration toward a random top speed, a new random lane every 3 to 5
// seconds, its rank on a floating label, parking at the finish.

#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"

namespace Zolvex {

class AICarMove : public MoveManager {
public:
    void OnShow(const Platform::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    float Speed = 0.f;
    float JiaSpeed = 0.f;
    float MaxSpeed = 0.f;
    float time_ = 0.f;
    float time_Max = 0.f;
    float CarPlace = 0.f;
};

}  // namespace Zolvex
