#pragma once
// The entity manager: shows entities by id from a template asset into a group, with a
// logic type and user data. Showing is asynchronous: once the template has loaded it is
// instantiated, the logic's OnInit runs (once per instance), then OnShow, and show-entity
// success is fired on the event pool; any failure fires show-entity failure instead.
// Hiding calls OnHide and also hides the entities attached to it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Platform/Framework/EventPool.h"
#include "Platform/Framework/Procedure.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class EntityManager;
class ResourceManager;
class Transform;

/// The logic class of an entity: its name, how to make one, and how to recognise one.
struct EntityLogicType {
    std::string name;
    std::function<std::shared_ptr<class EntityLogic>()> create;
    std::function<bool(const class EntityLogic*)> isInstance;
};

/// The logic type of class T (one object per class, so types compare by address).
template <class T>
const EntityLogicType* LogicTypeOf() {
    static const EntityLogicType type{ShortTypeName(typeid(T)), [] { return std::make_shared<T>(); },
                                      [](const EntityLogic* e) { return dynamic_cast<const T*>(e) != nullptr; }};
    return &type;
}

/// Base of every entity's logic, a component on the entity's root object.
class EntityLogic : public Component {
public:
    int Id() const { return m_Id; }
    const std::string& EntityAssetName() const { return m_AssetName; }
    const std::string& EntityGroupName() const { return m_GroupName; }
    const EntityLogicType* LogicType() const { return m_LogicType; }
    /// Shown and not hidden since.
    bool Available() const { return m_Available; }
    Transform& CachedTransform() const { return transform(); }

    virtual void OnInit(const UserData& userData) {}
    virtual void OnRecycle() {}
    virtual void OnShow(const UserData& userData) {}
    virtual void OnHide(bool isShutdown, const UserData& userData) {}
    /// An entity was attached to this one under `parentTransform`.
    virtual void OnAttached(EntityLogic* childEntity, Transform* parentTransform, const UserData& userData) {}
    virtual void OnDetached(EntityLogic* childEntity, const UserData& userData) {}
    /// This entity was attached to `parentEntity`: by default it becomes a child of
    /// `parentTransform`, keeping its world pose.
    virtual void OnAttachTo(EntityLogic* parentEntity, Transform* parentTransform, const UserData& userData);
    /// This entity was detached: by default it goes back under its group's object.
    virtual void OnDetachFrom(EntityLogic* parentEntity, const UserData& userData);
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) {}

    /// Checks, before the entity wakes, that its template holds what the logic needs; on a
    /// fault sets `error` (naming what is missing) and the show fails.
    virtual bool ValidateTemplate(std::string& error) const { return true; }

    /// The data row id this entity was shown for, when the logic knows it (trace only).
    virtual int TraceTypeId() const { return 0; }

private:
    friend class EntityManager;
    int m_Id = 0;
    std::string m_AssetName;
    std::string m_GroupName;
    const EntityLogicType* m_LogicType = nullptr;
    bool m_Available = false;
    bool m_Initialised = false;
    Transform* m_GroupRoot = nullptr;
};

/// Delivered in the frame after the show: the entity may have been hidden since, and then
/// `Entity` is empty.
struct ShowEntitySuccessEventArgs : GameEvent<ShowEntitySuccessEventArgs> {
    const Platform::EntityLogicType* EntityLogicType = nullptr;
    Ref<EntityLogic> Entity;
    float Duration = 0.f;
    Platform::UserData UserData;
};

struct ShowEntityFailureEventArgs : GameEvent<ShowEntityFailureEventArgs> {
    int EntityId = 0;
    const Platform::EntityLogicType* EntityLogicType = nullptr;
    std::string EntityAssetName;
    std::string EntityGroupName;
    std::string ErrorMessage;
    Platform::UserData UserData;
};

struct HideEntityCompleteEventArgs : GameEvent<HideEntityCompleteEventArgs> {
    int EntityId = 0;
    std::string EntityAssetName;
    std::string EntityGroupName;
    Platform::UserData UserData;
};

class EntityManager : public Object {
public:
    EntityManager(ResourceManager& resources, EventPool& events);
    ~EntityManager() override;

    /// Adds a group (its scene object sits at the origin under the entity root).
    bool AddEntityGroup(const std::string& groupName);
    bool HasEntityGroup(const std::string& groupName) const;
    /// The group's scene object, or null.
    Transform* GetEntityGroupRoot(const std::string& groupName) const;

    /// Shows an entity (asynchronously; see the file comment). An id that is already shown or
    /// loading, an unknown group, a missing or bad template: show-entity failure.
    void ShowEntity(int entityId, const EntityLogicType* logicType, const std::string& assetName, const std::string& groupName,
                    int priority, UserData userData);
    bool HasEntity(int entityId) const;
    bool IsLoadingEntity(int entityId) const;
    EntityLogic* GetEntity(int entityId) const;
    std::vector<EntityLogic*> GetAllLoadedEntities() const;
    std::vector<int> GetAllLoadingEntityIds() const;

    /// Hides a shown entity (and everything attached to it), or cancels a loading one.
    void HideEntity(int entityId, UserData userData = {});
    void HideEntity(EntityLogic* entity, UserData userData = {});
    void HideAllLoadingEntities();
    void HideAllLoadedEntities();

    /// Attaches `childId` to `parentId` under the parent's transform at `parentTransformPath`
    /// (empty: the parent's root). Both must be shown; otherwise an error is logged.
    void AttachEntity(int childId, int parentId, const std::string& parentTransformPath = "", UserData userData = {});
    void DetachEntity(int childId, UserData userData = {});
    EntityLogic* GetParentEntity(int childId) const;
    std::vector<EntityLogic*> GetChildEntities(int parentId) const;

    /// Calls OnUpdate on every shown entity, in show order (the frame loop calls this).
    void Update(float elapseSeconds, float realElapseSeconds);
    /// Hides everything at shutdown.
    void Shutdown();

private:
    struct Shown {
        std::shared_ptr<GameObject> instance;
        std::shared_ptr<EntityLogic> logic;
        int parentId = 0;
        std::vector<int> children;
        UserData showData;
    };
    struct Loading {
        int serial;
        const EntityLogicType* logicType;
        std::string assetName;
        std::string groupName;
        UserData userData;
    };
    void Fail(int entityId, const EntityLogicType* logicType, const std::string& asset, const std::string& group,
              const std::string& reason, const UserData& userData);
    void OnLoaded(int entityId, int serial, const std::shared_ptr<class Asset>& asset, float duration);
    void OnLoadFailed(int entityId, int serial, const std::string& error);
    void InternalHide(int entityId, bool isShutdown, const UserData& userData);

    ResourceManager& m_Resources;
    EventPool& m_Events;
    std::shared_ptr<GameObject> m_Root;
    std::map<std::string, std::shared_ptr<GameObject>> m_Groups;
    std::map<int, Loading> m_Loading;
    std::map<int, Shown> m_Shown;
    std::vector<int> m_ShowOrder;
    int m_NextSerial = 1;
};

}  // namespace Platform
