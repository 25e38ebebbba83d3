#pragma once
// The race camera rig: attaches itself to the player car, gives the menu view, glides into
// the race view, follows the car body, widens with speed, shakes on impacts and flies to the
// track's finish viewpoint, whose end ends the race.

#include <memory>

#include "GameMain/Scripts/Entity/Entity.h"
#include "GameMain/Scripts/Entity/EntityData/CameraDate.h"

namespace Platform {
class Camera;
}

namespace Zolvex {

class CameraLogic : public Entity {
public:
    /// Attaches to the car named by the record, then sets the menu view.
    void OnShow(const Platform::UserData& userData) override;

    /// The race-view move of the race start: the camera to (0, 3.5, −6.5) and (9°, 0°, 0°) over 1.5 s.
    void RaceView();
    /// The rig's world position becomes the car body's.
    void Follow(const Platform::Vector3& bodyWorldPosition);
    /// Speed lines above a speed of 40; field of view speed ÷ max × 30 + 90.
    void SpeedEffects(float speed, float maxSpeed);
    /// The short shake of the K key.
    void TestShake();
    /// The shake of a car-to-car impact.
    void CollisionShake();
    /// Flies the camera to `destination` (world position; its local angles as the camera's world
    /// angles) over 2 s; when the rotation completes, the race is over (`GameExtension.GameOver`).
    void FinishMove(Platform::Transform* destination);

    std::shared_ptr<CameraDate> m_CameraDate;
    Platform::Camera* CarCamera = nullptr;

private:
    Platform::Transform* CameraTransform() const;
};

}  // namespace Zolvex
