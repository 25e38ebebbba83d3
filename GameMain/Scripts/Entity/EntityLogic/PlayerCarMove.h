#pragma once
// The player's car: hold to accelerate, drag to steer, release to coast, nitro, the camera rig
// that follows it, the shield blink, and the arrival that ends the race.

#include <cstdint>
#include <memory>

#include "GameMain/Scripts/Entity/EntityData/MyCarData.h"
#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"
#include "Platform/Scene/Routine.h"

namespace Platform {
class AudioListener;
}

namespace Zolvex {

class CameraLogic;

class PlayerCarMove : public MoveManager {
public:
    /// Resets the per-show state, requests the camera rig and sets the body up.
    void OnShow(const Platform::UserData& userData) override;
    /// Binds the camera rig when it attaches itself to this car.
    void OnAttached(Platform::EntityLogic* childEntity, Platform::Transform* parentTransform,
                    const Platform::UserData& userData) override;
    /// The player's race step.
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    /// Ends the race: records the rank, switches the listener, plays the finish sounds and
    /// starts the finish camera move.
    void arrive();
    /// Nitro: `IsSpeedUp` and the nitro effect for 4 seconds of game time.
    Platform::Routine CarSpeedUp();
    /// Starts the nitro routine.
    void SpeedUp();
    /// The camera rig's collision shake.
    void ShakeCamera();
    /// Milliseconds the phone vibrates when the player's car and another car hit.
    static constexpr int64_t kImpactVibrationMs = 100;
    /// Vibrates the phone for `milliseconds` through the services (VxUtils::Vibrate) while the
    /// vibration switch IsShake is on; nothing while it is off.
    static void Vibrate(int64_t milliseconds);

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
