#pragma once
// The camera rig: attaches itself to the player car and gives the menu view.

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

    std::shared_ptr<CameraDate> m_CameraDate;
    Platform::Camera* CarCamera = nullptr;
};

}  // namespace Zolvex
