/*
 * Applies an entity's record to its scene object each time the entity is shown.
 */
#include "GameMain/Scripts/Entity/Entity.h"

#include "Platform/Scene/GameObject.h"

namespace Zolvex {

void Entity::OnShow(const Platform::UserData& userData) {
    EntityLogic::OnShow(userData);
    m_EntityData = Platform::As<EntityData>(userData);
    gameObject().SetName("[Entity " + std::to_string(Id()) + "]");
    // Without an EntityData record the pose is left alone, but the name and scale are still set.
    if (m_EntityData) {
        transform().SetLocalPosition(m_EntityData->Position());
        transform().SetLocalRotation(m_EntityData->Rotation());
    }
    transform().SetLocalScale(Platform::Vector3(1.f));
}

}  // namespace Zolvex
