#pragma once
// The game's entity base: keeps the record an entity was shown with and places the entity
// from it.

#include <memory>

#include "GameMain/Scripts/Entity/EntityData/EntityData.h"
#include "Platform/Framework/EntityManager.h"

namespace Zolvex {

class Entity : public Platform::EntityLogic {
public:
    int32_t Id() const { return EntityLogic::Id(); }

    /// Takes the user data as the entity's record, names the object "[Entity {id}]" and sets
    /// its local position and rotation from the record and its local scale to 1.
    void OnShow(const Platform::UserData& userData) override;

    int TraceTypeId() const override { return m_EntityData ? m_EntityData->TypeId() : 0; }

protected:
    std::shared_ptr<EntityData> m_EntityData;
};

}  // namespace Zolvex
