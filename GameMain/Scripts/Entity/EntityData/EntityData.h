#pragma once
// The record an entity is shown with: its id, its type (the data row id) and its initial
// local pose. The entity manager keeps it and hands it to the entity's logic on show.

#include <cstdint>

#include "Platform/Core/Math.h"
#include "Platform/Core/Object.h"

namespace Zolvex {

class EntityData : public Platform::Object {
public:
    EntityData(int32_t entityId, int32_t typeId) : m_Id(entityId), m_TypeId(typeId) {}

    int32_t Id() const { return m_Id; }
    int32_t TypeId() const { return m_TypeId; }
    const Platform::Vector3& Position() const { return m_Position; }
    void SetPosition(const Platform::Vector3& position) { m_Position = position; }
    const Platform::Quaternion& Rotation() const { return m_Rotation; }
    void SetRotation(const Platform::Quaternion& rotation) { m_Rotation = rotation; }

protected:
    int32_t m_Id;
    int32_t m_TypeId;
    Platform::Vector3 m_Position{0.f, 0.f, 0.f};
    Platform::Quaternion m_Rotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace Zolvex
