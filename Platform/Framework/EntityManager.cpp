/*
 * Shows, hides, attaches and updates entities, each an instantiated template with an EntityLogic
 * on its root. ShowEntity records a request in m_Loading and starts the asset load; OnLoaded
 * builds the object and moves the id into m_Shown, and InternalHide takes it out again.
 * m_ShowOrder repeats the shown ids in the order they appeared and drives updates and bulk hides.
 * Logic callbacks may call back into the manager, so loops run over copies of the id lists and
 * shared pointers hold the logic across calls.
 */
#include "Platform/Framework/EntityManager.h"

#include <algorithm>

#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Core/Trace.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"

namespace Platform {

void EntityLogic::OnAttachTo(EntityLogic* parentEntity, Transform* parentTransform, const UserData& userData) {
    if (parentTransform) transform().SetParent(parentTransform, true);
}

// m_GroupRoot is set by OnLoaded before the logic wakes, so a detached entity returns to the group
// it was shown in.
void EntityLogic::OnDetachFrom(EntityLogic* parentEntity, const UserData& userData) { transform().SetParent(m_GroupRoot, true); }

EntityManager::EntityManager(ResourceManager& resources, EventPool& events) : m_Resources(resources), m_Events(events) {
    m_Root = GameObject::Create("Entity");
    GameObject::DontDestroyOnLoad(m_Root.get());
}

EntityManager::~EntityManager() { Shutdown(); }

bool EntityManager::AddEntityGroup(const std::string& groupName) {
    // Refuses an empty name and a name already present, leaving the existing group as it is.
    if (groupName.empty() || m_Groups.count(groupName)) return false;
    auto group = GameObject::Create("Entity Group - " + groupName, &m_Root->transform());
    m_Groups[groupName] = group;
    return true;
}

bool EntityManager::HasEntityGroup(const std::string& groupName) const { return m_Groups.count(groupName) > 0; }

Transform* EntityManager::GetEntityGroupRoot(const std::string& groupName) const {
    auto it = m_Groups.find(groupName);
    return it == m_Groups.end() ? nullptr : &it->second->transform();
}

// Each refused or failed show ends here, so a caller of ShowEntity learns of it by event even when
// the request is turned down at once.
void EntityManager::Fail(int entityId, const EntityLogicType* logicType, const std::string& asset, const std::string& group,
                         const std::string& reason, const UserData& userData) {
    Log::Warn("cannot show entity " + std::to_string(entityId) + " from '" + asset + "': " + reason);
    Trace::Emit("entity.fail", {{"id", entityId}, {"asset", asset}, {"reason", reason}});
    auto e = std::make_shared<ShowEntityFailureEventArgs>();
    e->EntityId = entityId;
    e->EntityLogicType = logicType;
    e->EntityAssetName = asset;
    e->EntityGroupName = group;
    e->ErrorMessage = reason;
    e->UserData = userData;
    m_Events.Fire(this, std::move(e));
}

void EntityManager::ShowEntity(int entityId, const EntityLogicType* logicType, const std::string& assetName,
                               const std::string& groupName, int priority, UserData userData) {
    if (!logicType) {
        Fail(entityId, logicType, assetName, groupName, "no logic type given", userData);
        return;
    }
    if (!HasEntityGroup(groupName)) {
        Fail(entityId, logicType, assetName, groupName, "entity group '" + groupName + "' does not exist", userData);
        return;
    }
    // An id counts as taken from the moment its load starts, not just once the entity is shown.
    if (HasEntity(entityId) || IsLoadingEntity(entityId)) {
        Fail(entityId, logicType, assetName, groupName, "entity id " + std::to_string(entityId) + " is already in use", userData);
        return;
    }
    // The serial tells apart two requests for one id. If entity 7 is requested with serial 4,
    // hidden while loading and requested again with serial 5, the result for serial 4 meets 5 in
    // the record and is dropped.
    int serial = m_NextSerial++;
    // Stored before LoadAsset is called, so the record exists even if a callback runs inside that
    // call.
    m_Loading[entityId] = Loading{serial, logicType, assetName, groupName, userData};
    LoadAssetCallbacks callbacks;
    callbacks.success = [this, entityId, serial](const std::string&, const std::shared_ptr<Asset>& asset, float duration,
                                                 const UserData&) { OnLoaded(entityId, serial, asset, duration); };
    callbacks.failure = [this, entityId, serial](const std::string&, const std::string& error, const UserData&) {
        OnLoadFailed(entityId, serial, error);
    };
    m_Resources.LoadAsset(assetName, priority, std::move(callbacks));
}

void EntityManager::OnLoadFailed(int entityId, int serial, const std::string& error) {
    auto it = m_Loading.find(entityId);
    if (it == m_Loading.end() || it->second.serial != serial) return;  // hidden while loading
    Loading loading = std::move(it->second);
    // The record goes before Fail fires the event, so the id is already free for another
    // ShowEntity; the moved-out copy supplies the event's details.
    m_Loading.erase(it);
    Fail(entityId, loading.logicType, loading.assetName, loading.groupName, error, loading.userData);
}

// Turns a loaded template into a shown entity. The order is fixed: build while inactive, find or
// add the logic, fill in its fields, validate, move under the group, then OnInit, OnShow and the
// success event.
void EntityManager::OnLoaded(int entityId, int serial, const std::shared_ptr<Asset>& asset, float duration) {
    auto it = m_Loading.find(entityId);
    if (it == m_Loading.end() || it->second.serial != serial) return;  // hidden while loading
    Loading loading = std::move(it->second);
    m_Loading.erase(it);

    auto json = std::dynamic_pointer_cast<JsonAsset>(asset);
    if (!json) {
        Fail(entityId, loading.logicType, loading.assetName, loading.groupName, "the asset is not a template", loading.userData);
        return;
    }
    Transform* groupRoot = GetEntityGroupRoot(loading.groupName);
    // The template is built under an inactive holder, so nothing in it wakes before the logic
    // has joined the root and knows its id; moving it under its group then wakes the whole
    // tree once, before OnInit.
    auto holder = GameObject::Create("Entity Loading", &m_Root->transform());
    holder->SetActive(false);
    std::string error;
    auto instance = Prefab::Instantiate(json->json(), &holder->transform(), loading.assetName, error);
    if (!instance) {
        GameObject::DestroyImmediate(holder.get());
        Fail(entityId, loading.logicType, loading.assetName, loading.groupName, error, loading.userData);
        return;
    }
    // A template root saved as inactive would not wake with its group. Under the inactive holder
    // this only sets the root's own flag.
    instance->SetActive(true);
    std::shared_ptr<EntityLogic> logic;
    // Only components on the root are considered, and with several matches the last one wins, as
    // the loop does not stop at the first.
    for (auto& c : instance->Components()) {
        auto e = std::dynamic_pointer_cast<EntityLogic>(c);
        if (e && loading.logicType->isInstance(e.get())) logic = e;
    }
    if (!logic) {
        logic = loading.logicType->create();
        instance->AddComponent(logic);
    }
    // Set before validation and before the tree wakes, so both can already rely on the id, the
    // names and the group root.
    logic->m_Id = entityId;
    logic->m_AssetName = loading.assetName;
    logic->m_GroupName = loading.groupName;
    logic->m_LogicType = loading.logicType;
    logic->m_GroupRoot = groupRoot;
    // The logic checks that the template holds what it needs while nothing is awake yet.
    if (std::string missing; !logic->ValidateTemplate(missing)) {
        GameObject::DestroyImmediate(holder.get());
        Fail(entityId, loading.logicType, loading.assetName, loading.groupName, missing, loading.userData);
        return;
    }
    // The instance has to leave the holder before the holder is destroyed, or it would go with it.
    instance->transform().SetParent(groupRoot, false);
    GameObject::DestroyImmediate(holder.get());
    // The flag keeps OnInit to one call per logic object, whereas OnShow follows on each pass
    // through here.
    if (!logic->m_Initialised) {
        logic->m_Initialised = true;
        logic->OnInit(loading.userData);
    }
    // Entered after OnInit and before OnShow: GetEntity with this id gives nullptr during OnInit
    // and the logic during OnShow.
    m_Shown[entityId] = Shown{instance, logic, 0, {}, loading.userData};
    m_ShowOrder.push_back(entityId);
    logic->m_Available = true;
    logic->OnShow(loading.userData);

    Trace::Emit("entity.show", {{"id", entityId},
                                {"type", logic->TraceTypeId()},
                                {"logic", loading.logicType->name},
                                {"asset", loading.assetName},
                                {"group", loading.groupName}});
    auto e = std::make_shared<ShowEntitySuccessEventArgs>();
    e->EntityLogicType = loading.logicType;
    e->Entity = logic;
    e->Duration = duration;
    e->UserData = loading.userData;
    m_Events.Fire(this, std::move(e));
}

bool EntityManager::HasEntity(int entityId) const { return m_Shown.count(entityId) > 0; }
bool EntityManager::IsLoadingEntity(int entityId) const { return m_Loading.count(entityId) > 0; }

EntityLogic* EntityManager::GetEntity(int entityId) const {
    auto it = m_Shown.find(entityId);
    return it == m_Shown.end() ? nullptr : it->second.logic.get();
}

std::vector<EntityLogic*> EntityManager::GetAllLoadedEntities() const {
    std::vector<EntityLogic*> out;
    for (int id : m_ShowOrder) {
        if (auto* e = GetEntity(id)) out.push_back(e);
    }
    return out;
}

std::vector<int> EntityManager::GetAllLoadingEntityIds() const {
    std::vector<int> out;
    for (auto& [id, loading] : m_Loading) out.push_back(id);
    return out;
}

void EntityManager::HideEntity(int entityId, UserData userData) {
    // Dropping the record is all it takes to cancel a load. The asset may still arrive, but
    // OnLoaded then finds no matching serial and returns; no hide event is fired for an entity
    // that was never shown.
    if (m_Loading.erase(entityId)) return;
    if (!HasEntity(entityId)) {
        Log::Warn("cannot hide entity " + std::to_string(entityId) + ": it is not shown");
        return;
    }
    InternalHide(entityId, false, userData);
}

void EntityManager::HideEntity(EntityLogic* entity, UserData userData) {
    if (entity) HideEntity(entity->Id(), std::move(userData));
}

// Hides an entity together with everything attached below it, deepest first. If 1 owns 2 and 2
// owns 3, hiding 1 calls OnHide on 3, then 2, then 1, each detached from its owner just before.
void EntityManager::InternalHide(int entityId, bool isShutdown, const UserData& userData) {
    auto it = m_Shown.find(entityId);
    if (it == m_Shown.end()) return;
    // Attached entities go first; then this one leaves its owner.
    auto children = it->second.children;
    // Runs over a copy, because hiding a child detaches it and so erases it from the owner's own
    // list.
    for (int child : children) InternalHide(child, isShutdown, userData);
    // The recursion runs logic callbacks that can change m_Shown, even hide this entity, so the
    // earlier iterator is not reused.
    it = m_Shown.find(entityId);
    if (it == m_Shown.end()) return;
    if (it->second.parentId != 0) DetachEntity(entityId, userData);

    // Taken out of the map before OnHide, so the callback sees the id as no longer shown. The
    // local keeps the logic and the instance alive until the event has been filled in.
    Shown shown = std::move(it->second);
    m_Shown.erase(entityId);
    m_ShowOrder.erase(std::remove(m_ShowOrder.begin(), m_ShowOrder.end(), entityId), m_ShowOrder.end());
    shown.logic->m_Available = false;
    shown.logic->OnHide(isShutdown, userData);
    Trace::Emit("entity.hide", {{"id", entityId}});
    // The object may already have been destroyed by other means; the bookkeeping and the event
    // still have to be completed.
    if (!shown.instance->IsDestroyed()) {
        shown.instance->SetActive(false);
        GameObject::Destroy(shown.instance.get());
    }
    auto e = std::make_shared<HideEntityCompleteEventArgs>();
    e->EntityId = entityId;
    e->EntityAssetName = shown.logic->m_AssetName;
    e->EntityGroupName = shown.logic->m_GroupName;
    e->UserData = userData;
    // During shutdown OnHide still runs, with isShutdown true, but no completion event is sent.
    if (!isShutdown) m_Events.Fire(this, std::move(e));
}

// Loads in progress are not stopped; their callbacks find no record and do nothing.
void EntityManager::HideAllLoadingEntities() { m_Loading.clear(); }

void EntityManager::HideAllLoadedEntities() {
    // InternalHide edits m_ShowOrder, hence the copy. An id already hidden along with its owner is
    // skipped by InternalHide's first lookup.
    auto order = m_ShowOrder;
    for (int id : order) InternalHide(id, false, {});
}

void EntityManager::AttachEntity(int childId, int parentId, const std::string& parentTransformPath, UserData userData) {
    if (childId == parentId) {
        Log::Error("cannot attach entity " + std::to_string(childId) + " to itself");
        return;
    }
    auto child = m_Shown.find(childId);
    auto parent = m_Shown.find(parentId);
    if (child == m_Shown.end() || parent == m_Shown.end()) {
        Log::Error("cannot attach entity " + std::to_string(childId) + " to " + std::to_string(parentId) +
                   ": both must be shown");
        return;
    }
    // Walks from the new owner up to the top to keep the ownership free of cycles. With 3 attached
    // to 2 and 2 to 1, attaching 1 to 3 visits 3, 2 and 1, meets the child and is refused. An
    // owner id of 0 means no owner and ends the walk.
    for (int p = parentId; p != 0;) {
        if (p == childId) {
            Log::Error("cannot attach entity " + std::to_string(childId) + " below itself");
            return;
        }
        auto up = m_Shown.find(p);
        p = up == m_Shown.end() ? 0 : up->second.parentId;
    }
    Transform* parentTransform = &parent->second.instance->transform();
    // An empty path means the owner's root transform. The path is resolved before the old link is
    // cut, so a wrong path leaves the child attached where it was.
    if (!parentTransformPath.empty()) {
        parentTransform = parentTransform->Find(parentTransformPath);
        if (!parentTransform) {
            Log::Error("cannot attach entity " + std::to_string(childId) + ": entity " + std::to_string(parentId) +
                       " has no transform '" + parentTransformPath + "'");
            return;
        }
    }
    if (child->second.parentId != 0) DetachEntity(childId, userData);
    child = m_Shown.find(childId);
    parent = m_Shown.find(parentId);
    // Both sides of the link are written before the callbacks, so GetParentEntity and
    // GetChildEntities already show the new state inside them.
    child->second.parentId = parentId;
    parent->second.children.push_back(childId);
    // These shared pointers keep both logics valid even if one callback hides either entity.
    auto childLogic = child->second.logic;
    auto parentLogic = parent->second.logic;
    childLogic->OnAttachTo(parentLogic.get(), parentTransform, userData);
    parentLogic->OnAttached(childLogic.get(), parentTransform, userData);
    Trace::Emit("entity.attach", {{"id", childId}, {"owner", parentId}});
}

// Does nothing for an entity that is not shown or has no owner, so it can be called without
// checking first.
void EntityManager::DetachEntity(int childId, UserData userData) {
    auto child = m_Shown.find(childId);
    if (child == m_Shown.end() || child->second.parentId == 0) return;
    int parentId = child->second.parentId;
    // Cleared before the callbacks run, so a nested detach of the same child returns at the check
    // above.
    child->second.parentId = 0;
    auto parent = m_Shown.find(parentId);
    auto childLogic = child->second.logic;
    if (parent != m_Shown.end()) {
        auto& list = parent->second.children;
        // The id leaves the owner's list before OnDetachFrom and OnDetached, which therefore no
        // longer see it among the children.
        list.erase(std::remove(list.begin(), list.end(), childId), list.end());
        auto parentLogic = parent->second.logic;
        childLogic->OnDetachFrom(parentLogic.get(), userData);
        parentLogic->OnDetached(childLogic.get(), userData);
    }
}

EntityLogic* EntityManager::GetParentEntity(int childId) const {
    auto it = m_Shown.find(childId);
    return it == m_Shown.end() ? nullptr : GetEntity(it->second.parentId);
}

std::vector<EntityLogic*> EntityManager::GetChildEntities(int parentId) const {
    std::vector<EntityLogic*> out;
    auto it = m_Shown.find(parentId);
    if (it == m_Shown.end()) return out;
    for (int id : it->second.children) {
        if (auto* e = GetEntity(id)) out.push_back(e);
    }
    return out;
}

void EntityManager::Update(float elapseSeconds, float realElapseSeconds) {
    auto order = m_ShowOrder;  // entities may be shown or hidden from inside an update
    for (int id : order) {
        auto it = m_Shown.find(id);
        // Skips an entity hidden earlier in this same pass. One shown during the pass is not in
        // the copy and gets its first OnUpdate on the next call.
        if (it == m_Shown.end()) continue;
        // A shared copy, so a logic that hides itself in OnUpdate is not freed while still
        // running.
        auto logic = it->second.logic;
        logic->OnUpdate(elapseSeconds, realElapseSeconds);
    }
}

// Also run by the destructor; after an explicit call, that second run finds the lists empty. Loads
// are dropped first, so a late result cannot show an entity again.
void EntityManager::Shutdown() {
    m_Loading.clear();
    auto order = m_ShowOrder;
    for (int id : order) InternalHide(id, true, {});
}

}  // namespace Platform
