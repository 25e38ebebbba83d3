#pragma once
// The camera rig's record: the car it attaches to and the camera's field of view.

#include <string>

#include "GameMain/Scripts/Entity/EntityData/EntityData.h"

namespace Zolvex {

/// The camera rig's row in the entity table.
inline constexpr int kCameraRootTypeId = 11111;

class CameraDate : public EntityData {
public:
    using EntityData::EntityData;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    int32_t _entityId() const { return m_entityId; }
    void Set_entityId(int32_t id) { m_entityId = id; }
    float FieldofView() const { return m_FieldofView; }
    void SetFieldofView(float degrees) { m_FieldofView = degrees; }

protected:
    std::string m_Name;
    int32_t m_entityId = 0;
    float m_FieldofView = 0.f;
};

}  // namespace Zolvex
