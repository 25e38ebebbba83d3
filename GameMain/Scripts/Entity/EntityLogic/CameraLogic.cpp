/*
 * Poses and moves the race camera through two transforms: the rig root takes the car's position
 * and the shakes, while its first child, the camera, takes the view poses and the flights. OnShow
 * must come first, since it attaches the rig and caches CarCamera, without which the field of view
 * stays untouched. The speed lines are in turn the camera's first child. FinishMove sets the
 * shared GameOver flag that stops CarChild's race handling.
 */
#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"

#include <algorithm>
#include <cmath>

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Entity/EntityExtension.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Motion/Tweens.h"
#include "Platform/Scene/Camera.h"
#include "Platform/Scene/GameObject.h"

namespace Zolvex {

// The camera is found by position, not name, so it must stay the root's first child; callers check
// for null.
Platform::Transform* CameraLogic::CameraTransform() const { return transform().GetChild(0); }

void CameraLogic::OnShow(const Platform::UserData& userData) {
    Entity::OnShow(userData);
    m_CameraDate = Platform::As<CameraDate>(userData);
    // Without its record the rig is neither attached nor posed.
    if (!m_CameraDate) return;
    if (GameEntry::Entity) EntityExtension::AttachEntity(*GameEntry::Entity, this, m_CameraDate->_entityId());
    transform().SetLocalPosition(Platform::Vector3(0.f));
    Platform::Transform* camera = CameraTransform();
    if (!camera) {
        Platform::Log::Error("camera rig '" + EntityAssetName() + "' has no camera (root child 0)", Platform::LogSource::Game);
        return;
    }
    camera->SetLocalPosition(Platform::Vector3(0.f, 4.5f, -6.f));
    camera->SetLocalEulerAngles(Platform::Vector3(30.f, 0.f, 0.f));
    if (Platform::Transform* speedLines = camera->GetChild(0)) speedLines->gameObject().SetActive(false);
    if (!CarCamera) CarCamera = camera->gameObject().GetComponent<Platform::Camera>();
    if (CarCamera) CarCamera->SetFieldOfView(m_CameraDate->FieldofView());
}

void CameraLogic::RaceView() {
    Platform::Transform* camera = CameraTransform();
    if (!camera) return;
    Platform::Tweens::DOLocalMove(*camera, Platform::Vector3(0.f, 3.5f, -6.5f), 1.5f);
    Platform::Tweens::DOLocalRotate(*camera, Platform::Vector3(9.f, 0.f, 0.f), 1.5f);
}

void CameraLogic::Follow(const Platform::Vector3& bodyWorldPosition) { transform().SetPosition(bodyWorldPosition); }

void CameraLogic::SpeedEffects(float speed, float maxSpeed) {
    Platform::Transform* camera = CameraTransform();
    if (!camera) return;
    // Goes from 90 degrees at rest to 120 at top speed, so 55 of 110 gives 105. It has to be set
    // before the streaks are scaled, because their spread is worked out from this value.
    if (CarCamera && maxSpeed != 0.f) CarCamera->SetFieldOfView(speed / maxSpeed * 30.f + 90.f);
    if (Platform::Transform* speedLines = camera->GetChild(0)) {
        speedLines->gameObject().SetActive(speed > 40.f);
        // The streaks are laid out for a 120-degree view; spread across by the view's width they
        // keep their place on screen, along its edges, whatever the field of view.
        if (CarCamera) {
            // The clamp keeps the half angle below 90 degrees, where the tangent has no finite
            // value.
            const float halfView = std::clamp(CarCamera->fieldOfView(), 1.f, 179.f) * 0.5f * Platform::Math::kDeg2Rad;
            // At 120 degrees the ratio is 1; at 90 degrees it is tan 45 / tan 60, about 0.58, so
            // the streaks draw in as the view narrows.
            const float spread = std::tan(halfView) / std::tan(60.f * Platform::Math::kDeg2Rad);
            speedLines->SetLocalScale(Platform::Vector3(spread, spread, 1.f));
        }
    }
}

void CameraLogic::TestShake() { Platform::Tweens::DOShakePosition(transform(), 0.1f, 0.1f, 10, 90.f, false, true); }

void CameraLogic::CollisionShake() { Platform::Tweens::DOShakePosition(transform(), 0.2f, 0.2f, 10, 90.f, false, true); }

void CameraLogic::FinishMove(Platform::Transform* destination) {
    Platform::Transform* camera = CameraTransform();
    if (!camera || !destination) {
        // Without a viewpoint there is nothing to fly to; the race still ends.
        Platform::Log::Error("finish camera move has no camera or no destination", Platform::LogSource::Game);
        // No tween will run to raise the flag, so it is raised here.
        GameExtension::GameOver = true;
        return;
    }
    Platform::Tweens::DOMove(*camera, destination->position(), 2.f);
    // Only the rotation carries the callback; the move lasts the same 2 seconds, so changing one
    // duration means changing the other.
    Platform::Tweens::DORotate(*camera, destination->localEulerAngles(), 2.f)->OnComplete([] { GameExtension::GameOver = true; });
}

}  // namespace Zolvex
