#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Entity/EntityData/CameraDate.h"
#include "GameMain/Scripts/Entity/EntityExtension.h"
#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"
#include "Platform/GameObject.h"

namespace Zolvex {

void PlayerCarMove::OnShow(const Platform::UserData& userData) {
    MoveManager::OnShow(userData);
    IsSpeedUp = false;
    BoolInfloor = true;
    myCarData = Platform::As<MyCarData>(userData);
    if (!myCarData) return;
    Speed = 0.f;
    IsAI = false;
    IsUpdatePos = true;
    auto rig = std::make_shared<CameraDate>(EntityExtension::GenerateSerialId(), 11111);
    rig->SetName("CameraRoot");
    rig->Set_entityId(myCarData->Id());
    rig->SetFieldofView(90.f);
    if (GameEntry::Entity) EntityExtension::ShowCameraRoot(*GameEntry::Entity, rig);
}

void PlayerCarMove::OnAttached(Platform::EntityLogic* childEntity, Platform::Transform* parentTransform,
                               const Platform::UserData& userData) {
    MoveManager::OnAttached(childEntity, parentTransform, userData);
    if (auto* rig = dynamic_cast<CameraLogic*>(childEntity)) {
        M_CameraLogic = rig->SelfRef<CameraLogic>();
        _Camera = rig->transform().GetChild(0);
    }
}

Platform::Routine PlayerCarMove::CarSpeedUp() {
    IsSpeedUp = true;
    co_await Platform::WaitForSeconds(4.f);
    IsSpeedUp = false;
}

void PlayerCarMove::SpeedUp() { StartRoutine(CarSpeedUp()); }

}  // namespace Zolvex
