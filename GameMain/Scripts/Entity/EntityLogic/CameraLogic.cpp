#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Entity/EntityExtension.h"
#include "Platform/Camera.h"
#include "Platform/GameObject.h"
#include "Platform/Log.h"

namespace Zolvex {

void CameraLogic::OnShow(const Platform::UserData& userData) {
    Entity::OnShow(userData);
    m_CameraDate = Platform::As<CameraDate>(userData);
    if (!m_CameraDate) return;
    if (GameEntry::Entity) EntityExtension::AttachEntity(*GameEntry::Entity, this, m_CameraDate->_entityId());
    transform().SetLocalPosition(Platform::Vector3(0.f));
    Platform::Transform* camera = transform().GetChild(0);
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

}  // namespace Zolvex
