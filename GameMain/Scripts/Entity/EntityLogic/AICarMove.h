#pragma once
// A rival car.

#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"

namespace Zolvex {

class AICarMove : public MoveManager {
public:
    void OnShow(const Platform::UserData& userData) override;

    float Speed = 0.f;
};

}  // namespace Zolvex
