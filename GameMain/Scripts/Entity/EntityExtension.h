#pragma once
// Showing, hiding and attaching the race entities, and the entity id counter.

#include <memory>
#include <string>

#include "Platform/Framework/EntityManager.h"

namespace Zolvex {

class EntityData;
class MapsData;
class MyCarData;
class AICarData;
class CameraDate;
class Entity;

class EntityExtension {
public:
    /// The next entity id: -1, -2, -3, ... for the whole process.
    static int32_t GenerateSerialId() { return --s_SerialId; }

    /// Shows the track of `data.TypeId` (logic MapLogic, group "Maps", priority 100); null
    /// data shows nothing, a type without an "Entity" row (here and in the other Show calls)
    /// shows nothing and is a start failure (GameStartFailure).
    static void ShowMapEntit(Platform::EntityManager& entity, const std::shared_ptr<MapsData>& data);
    static void ShowMyCarEntity(Platform::EntityManager& entity, const std::shared_ptr<MyCarData>& data);
    static void ShowAICarEntity(Platform::EntityManager& entity, const std::shared_ptr<AICarData>& data);
    /// Shows a car template (the "Entity" row's asset in the car folder) with the given logic.
    static void ShowCarEntity(Platform::EntityManager& entity, const Platform::EntityLogicType* logicType,
                              const std::string& entityGroup, int priority, const std::shared_ptr<EntityData>& data);
    static void ShowCameraRoot(Platform::EntityManager& entity, const std::shared_ptr<CameraDate>& data);

    static void HideEntity(Platform::EntityManager& entity, Platform::EntityLogic* logic);
    /// Attaches `logic` to entity `ownerId` under the owner's transform path (empty: its root).
    static void AttachEntity(Platform::EntityManager& entity, Platform::EntityLogic* logic, int ownerId,
                             const std::string& parentTransformPath = "", Platform::UserData userData = {});

    /// Sets the counter back to 0: the next id is -1 again.
    static void ResetSerialId() { s_SerialId = 0; }

    static inline int32_t s_SerialId = 0;
};

}  // namespace Zolvex
