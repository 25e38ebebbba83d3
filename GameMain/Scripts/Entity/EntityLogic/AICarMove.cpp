#include "GameMain/Scripts/Entity/EntityLogic/AICarMove.h"

namespace Zolvex {

void AICarMove::OnShow(const Platform::UserData& userData) {
    MoveManager::OnShow(userData);
    if (!carData) return;
    IsAI = true;
    Speed = 0.f;
}

}  // namespace Zolvex
