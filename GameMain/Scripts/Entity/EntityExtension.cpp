/*
 * Shows the race's track, cars and camera rig. Each Show call takes a record, uses its type id to
 * find the "Entity" row, builds the asset path from that row's name, and hands the entity manager
 * the path, a logic type, a group and the record itself. The record's id becomes the entity id,
 * which is what hiding and attaching later use.
 */
#include "GameMain/Scripts/Entity/EntityExtension.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Base/GameStartFailure.h"
#include "GameMain/Scripts/DataTable/DREntity.h"
#include "GameMain/Scripts/Entity/EntityData/CameraDate.h"
#include "GameMain/Scripts/Entity/EntityData/CarData.h"
#include "GameMain/Scripts/Entity/EntityData/MapsData.h"
#include "GameMain/Scripts/Entity/EntityData/MyCarData.h"
#include "GameMain/Scripts/Entity/EntityLogic/AICarMove.h"
#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Framework/DataTableManager.h"

namespace Zolvex {

namespace {
// The row of `typeId`; a missing one means the race cannot be built, so it is a start failure.
const DREntity* FindEntityRow(int typeId) {
    // With no table manager bound this returns null without reporting a failure. A missing table
    // and a missing row are both reported, with the same message.
    if (!GameEntry::DataTable) return nullptr;
    auto* table = GameEntry::DataTable->GetDataTable<DREntity>();
    const DREntity* row = table ? table->GetDataRow(typeId) : nullptr;
    if (!row) GameStartFailure::Fail("data table 'Entity' has no row " + std::to_string(typeId));
    return row;
}
}  // namespace

void EntityExtension::ShowMapEntit(Platform::EntityManager& entity, const std::shared_ptr<MapsData>& data) {
    if (!data) return;
    const DREntity* row = FindEntityRow(data->TypeId());
    if (!row) return;
    // Tracks use the map asset pattern, while cars and the camera rig use the car one.
    entity.ShowEntity(data->Id(), Platform::LogicTypeOf<MapLogic>(), AssetUtility::GetMapEntityAsset(row->AssetName()), "Maps",
                      100, data);
}

// The type id must exist in two tables: "Entity" for the template here, and "CarDate" for the
// limits MyCarData read when it was constructed.
void EntityExtension::ShowMyCarEntity(Platform::EntityManager& entity, const std::shared_ptr<MyCarData>& data) {
    ShowCarEntity(entity, Platform::LogicTypeOf<PlayerCarMove>(), "PlayerCar", 100, data);
}

void EntityExtension::ShowAICarEntity(Platform::EntityManager& entity, const std::shared_ptr<AICarData>& data) {
    ShowCarEntity(entity, Platform::LogicTypeOf<AICarMove>(), "AICars", 100, data);
}

// Shared path for the player's car and the rivals, which differ only in logic type and group. It
// needs just the base record, so the derived pointers convert on the call.
void EntityExtension::ShowCarEntity(Platform::EntityManager& entity, const Platform::EntityLogicType* logicType,
                                    const std::string& entityGroup, int priority, const std::shared_ptr<EntityData>& data) {
    if (!data) return;
    const DREntity* row = FindEntityRow(data->TypeId());
    if (!row) return;
    entity.ShowEntity(data->Id(), logicType, AssetUtility::GetCarEntityAsset(row->AssetName()), entityGroup, priority, data);
}

// The rig's template is looked up through the car asset pattern, so it has to sit where the car
// templates do.
void EntityExtension::ShowCameraRoot(Platform::EntityManager& entity, const std::shared_ptr<CameraDate>& data) {
    if (!data) return;
    const DREntity* row = FindEntityRow(data->TypeId());
    if (!row) return;
    entity.ShowEntity(data->Id(), Platform::LogicTypeOf<CameraLogic>(), AssetUtility::GetCarEntityAsset(row->AssetName()),
                      "CameraRoot", 100, data);
}

// Takes the logic rather than an id, so a caller may pass a null pointer for an entity it doesn't
// have, and nothing happens.
void EntityExtension::HideEntity(Platform::EntityManager& entity, Platform::EntityLogic* logic) {
    if (logic) entity.HideEntity(logic->Id());
}

// `logic` is the child and `ownerId` the parent. A null child is ignored, and the user data is
// then dropped with the call.
void EntityExtension::AttachEntity(Platform::EntityManager& entity, Platform::EntityLogic* logic, int ownerId,
                                   const std::string& parentTransformPath, Platform::UserData userData) {
    if (logic) entity.AttachEntity(logic->Id(), ownerId, parentTransformPath, std::move(userData));
}

}  // namespace Zolvex
