#pragma once
// The player's car: its driving limits, its camera rig and the nitro routine.

#include <memory>

#include "GameMain/Scripts/Entity/EntityData/MyCarData.h"
#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"
#include "Platform/Routine.h"

namespace Platform {
class AudioListener;
}

namespace Zolvex {

class CameraLogic;

class PlayerCarMove : public MoveManager {
public:
    /// Resets the per-show state and requests the camera rig for this car.
    void OnShow(const Platform::UserData& userData) override;
    /// Binds the camera rig when it attaches itself to this car.
    void OnAttached(Platform::EntityLogic* childEntity, Platform::Transform* parentTransform,
                    const Platform::UserData& userData) override;

    /// Nitro: `IsSpeedUp` for 4 seconds of game time.
    Platform::Routine CarSpeedUp();
    /// Starts the nitro routine.
    void SpeedUp();

    float Speed = 0.f;
    Platform::Transform* _Camera = nullptr;
    std::shared_ptr<MyCarData> myCarData;
    Platform::Ref<CameraLogic> M_CameraLogic;
    Platform::AudioListener* _AudioListener = nullptr;
    bool IsSpeedUp = false;
    bool BoolInfloor = true;
    float jlil = 0.f;
    float xxxx = 0.f;
    bool IsBoolPoZhuang = false;
};

}  // namespace Zolvex
