/*
 * Opens screens from templates, stacks them in groups and tells them when they are covered, paused
 * or closed. An open gets a serial number and waits in m_Loading until the resource callback
 * reaches OnLoaded, which takes an instance from m_Pool or builds one, records it in m_Open and
 * adds it to its group. InternalClose goes the other way and, outside shutdown, pools the instance
 * if its object still exists. Groups hold plain pointers; the shared pointers in m_Open and m_Pool
 * own the screens. After a group's list changes, Refresh must run to bring its screens' states in
 * line.
 */
#include "Platform/Framework/UIManager.h"

#include <algorithm>

#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Core/Trace.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"

namespace Platform {

bool UIFormLogic::Visible() const { return gameObject().activeSelf(); }
void UIFormLogic::SetVisible(bool visible) { gameObject().SetActive(visible); }

// m_Available is private and written only here and in OnClose, so an override has to call the base
// version for Available() to follow the screen's state.
void UIFormLogic::OnOpen(const UserData& userData) {
    m_Available = true;
    SetVisible(true);
}

void UIFormLogic::OnClose(bool isShutdown, const UserData& userData) {
    SetVisible(false);
    m_Available = false;
}

void UIFormLogic::OnPause() { SetVisible(false); }
void UIFormLogic::OnResume() { SetVisible(true); }

void UIGroup::SetPause(bool pause) {
    if (m_Pause == pause) return;
    m_Pause = pause;
    Refresh();
}

bool UIGroup::HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
bool UIGroup::HasUIForm(const std::string& assetName) const { return GetUIForm(assetName) != nullptr; }

UIFormLogic* UIGroup::GetUIForm(int serialId) const {
    for (UIFormLogic* f : m_Forms) {
        if (f->SerialId() == serialId) return f;
    }
    return nullptr;
}

UIFormLogic* UIGroup::GetUIForm(const std::string& assetName) const {
    for (UIFormLogic* f : m_Forms) {
        if (f->UIFormAssetName() == assetName) return f;
    }
    return nullptr;
}

// Both flags start as true so that the next Refresh sees a change and calls OnResume and OnReveal
// on a screen that comes out on top. Add itself makes no callbacks; the caller refreshes once
// OnOpen has run.
void UIGroup::Add(UIFormLogic* form) {
    form->m_Group = this;
    form->m_Paused = true;
    form->m_Covered = true;
    m_Forms.push_front(form);
}

namespace {
// The flags come in by reference because this free function is no friend of UIFormLogic. Each is
// set before its callback, so a Refresh started from inside the callback does not report the same
// change twice.
void CoverAndPause(UIFormLogic* form, bool& covered, bool& paused) {
    if (!covered) {
        covered = true;
        form->OnCover();
    }
    if (!paused) {
        paused = true;
        form->OnPause();
    }
}
}  // namespace

// A screen that leaves is covered and paused first, so on closing it gets OnCover, OnPause and
// then OnClose, without the steps already in effect.
void UIGroup::Remove(UIFormLogic* form) {
    if (std::find(m_Forms.begin(), m_Forms.end(), form) == m_Forms.end()) return;
    CoverAndPause(form, form->m_Covered, form->m_Paused);
    // Looked up afresh, since the callbacks above may have changed the list.
    m_Forms.erase(std::find(m_Forms.begin(), m_Forms.end(), form));
}

void UIGroup::BringToTop(UIFormLogic* form) {
    auto it = std::find(m_Forms.begin(), m_Forms.end(), form);
    if (it == m_Forms.end()) return;
    m_Forms.erase(it);
    m_Forms.push_front(form);
}

// Depth counts down to 1 at the bottom. Take C, B, A from the top, where B pauses what it covers:
// C gets depth 3 and is resumed and revealed; B gets 2, is resumed and covered, and sets `pause`;
// A gets 1 and is covered and paused. Callbacks go only to screens whose state differs from the
// stored one, so a repeated call with nothing changed is silent.
void UIGroup::Refresh() {
    // From the top down: the first screen that pauses what it covers pauses everything below.
    bool pause = m_Pause;
    bool cover = false;
    int depth = UIFormCount();
    auto forms = m_Forms;  // callbacks may open or close screens
    for (UIFormLogic* form : forms) {
        // A screen closed by an earlier callback is skipped and uses up no depth number.
        if (std::find(m_Forms.begin(), m_Forms.end(), form) == m_Forms.end()) continue;
        if (form->m_DepthInGroup != depth) {
            form->m_DepthInGroup = depth;
            form->OnDepthChanged(m_Depth, depth);
        }
        --depth;
        if (pause) {
            CoverAndPause(form, form->m_Covered, form->m_Paused);
            continue;
        }
        if (form->m_Paused) {
            form->m_Paused = false;
            form->OnResume();
        }
        if (form->m_PauseCovered) pause = true;
        if (cover) {
            if (!form->m_Covered) {
                form->m_Covered = true;
                form->OnCover();
            }
        } else {
            if (form->m_Covered) {
                form->m_Covered = false;
                form->OnReveal();
            }
            cover = true;
        }
    }
}

UIManager::UIManager(ResourceManager& resources, EventPool& events) : m_Resources(resources), m_Events(events) {
    m_Root = GameObject::Create("UI Form Instances");
    GameObject::DontDestroyOnLoad(m_Root.get());
}

UIManager::~UIManager() { Shutdown(); }

Transform& UIManager::Root() const { return m_Root->transform(); }

bool UIManager::AddUIGroup(const std::string& name, int depth) {
    if (name.empty() || HasUIGroup(name)) return false;
    auto object = GameObject::Create("UI Group - " + name, &m_Root->transform());
    m_Groups.push_back(std::make_unique<UIGroup>(name, depth, object->transform()));
    // Groups stay in ascending depth, and equal depths keep the order they were added in: adding
    // 10, 0, 10 gives 0, first 10, second 10. Sorting moves the owning pointers, not the groups,
    // so a UIGroup* handed out earlier stays valid.
    std::stable_sort(m_Groups.begin(), m_Groups.end(), [](auto& a, auto& b) { return a->Depth() < b->Depth(); });
    return true;
}

bool UIManager::HasUIGroup(const std::string& name) const { return GetUIGroup(name) != nullptr; }

UIGroup* UIManager::GetUIGroup(const std::string& name) const {
    for (auto& g : m_Groups) {
        if (g->Name() == name) return g.get();
    }
    return nullptr;
}

std::vector<UIGroup*> UIManager::GetAllUIGroups() const {
    std::vector<UIGroup*> out;
    for (auto& g : m_Groups) out.push_back(g.get());
    return out;
}

// The serial is used up and returned even when the group is unknown, so the caller can match the
// failure event to this call.
int UIManager::OpenUIForm(const std::string& assetName, const std::string& groupName, int priority, bool pauseCoveredUIForm,
                          UserData userData) {
    int serialId = ++m_Serial;
    Loading loading{assetName, groupName, pauseCoveredUIForm, std::move(userData)};
    if (!HasUIGroup(groupName)) {
        Fail(serialId, loading, "screen group '" + groupName + "' does not exist");
        return serialId;
    }
    // Stored before the load is requested, so a callback that runs inside LoadAsset already finds
    // its entry.
    m_Loading[serialId] = loading;
    LoadAssetCallbacks callbacks;
    callbacks.success = [this, serialId](const std::string&, const std::shared_ptr<Asset>& asset, float duration,
                                         const UserData&) { OnLoaded(serialId, asset, duration); };
    callbacks.failure = [this, serialId](const std::string&, const std::string& error, const UserData&) {
        auto it = m_Loading.find(serialId);
        if (it == m_Loading.end()) return;
        Loading l = std::move(it->second);
        m_Loading.erase(it);
        if (!l.cancelled) Fail(serialId, l, error);
    };
    m_Resources.LoadAsset(assetName, priority, std::move(callbacks));
    return serialId;
}

// Only reports. The callers have taken the entry out of m_Loading beforehand or never put it in.
void UIManager::Fail(int serialId, const Loading& loading, const std::string& reason) {
    Log::Warn("cannot open screen '" + loading.assetName + "': " + reason);
    auto e = std::make_shared<OpenUIFormFailureEventArgs>();
    e->SerialId = serialId;
    e->UIFormAssetName = loading.assetName;
    e->UIGroupName = loading.groupName;
    e->PauseCoveredUIForm = loading.pauseCovered;
    e->ErrorMessage = reason;
    e->UserData = loading.userData;
    m_Events.Fire(this, std::move(e));
}

void UIManager::OnLoaded(int serialId, const std::shared_ptr<Asset>& asset, float duration) {
    auto it = m_Loading.find(serialId);
    if (it == m_Loading.end()) return;
    Loading loading = std::move(it->second);
    m_Loading.erase(it);
    if (loading.cancelled) return;
    UIGroup* group = GetUIGroup(loading.groupName);
    if (!group) {
        Fail(serialId, loading, "screen group '" + loading.groupName + "' does not exist");
        return;
    }

    Instance instance;
    auto pooled = m_Pool.find(loading.assetName);
    if (pooled != m_Pool.end()) {
        instance = pooled->second;
        // Erasing by iterator removes this one instance; erasing by name would drop every pooled
        // screen of the asset.
        m_Pool.erase(pooled);
    } else {
        auto json = std::dynamic_pointer_cast<JsonAsset>(asset);
        if (!json) {
            Fail(serialId, loading, "the asset is not a template");
            return;
        }
        std::string error;
        instance.object = Prefab::Instantiate(json->json(), &group->Root(), loading.assetName, error);
        if (!instance.object) {
            Fail(serialId, loading, error);
            return;
        }
        for (auto& c : instance.object->Components()) {
            if (auto logic = std::dynamic_pointer_cast<UIFormLogic>(c)) {
                instance.logic = logic;
                break;
            }
        }
        if (!instance.logic) {
            // The new object already hangs under the group's root, so it has to be destroyed and
            // not just released.
            GameObject::Destroy(instance.object.get());
            Fail(serialId, loading, "the template's root has no screen logic");
            return;
        }
    }
    UIFormLogic* form = instance.logic.get();
    // A pooled instance may still hang under the group it was last opened in.
    if (&instance.object->transform().parent()->gameObject() != &group->Root().gameObject()) {
        instance.object->transform().SetParent(&group->Root(), false);
    }
    form->m_SerialId = serialId;
    form->m_AssetName = loading.assetName;
    form->m_PauseCovered = loading.pauseCovered;
    // Refresh never assigns 0, so a reused screen is told its depth again even if it equals the
    // one it had before.
    form->m_DepthInGroup = 0;
    // Recorded before OnOpen, so a screen that closes itself there is found by InternalClose.
    m_Open[serialId] = instance;
    // The flag stays with the pooled instance, which is why a reused screen gets OnOpen but no
    // second OnInit.
    if (!form->m_Initialised) {
        form->m_Initialised = true;
        form->OnInit(loading.userData);
    }
    group->Add(form);
    form->OnOpen(loading.userData);
    Trace::Emit("ui.open",
                {{"id", form->TraceFormId()}, {"asset", loading.assetName}, {"group", group->Name()}, {"serial", serialId}});
    if (m_Open.count(serialId)) group->Refresh();  // the screen may have closed itself in OnOpen

    auto e = std::make_shared<OpenUIFormSuccessEventArgs>();
    e->UIForm = instance.logic;
    e->Duration = duration;
    e->UserData = loading.userData;
    m_Events.Fire(this, std::move(e));
}

// A cancelled load keeps its entry until the resource callback arrives, but counts as not loading
// from the moment it is cancelled.
bool UIManager::IsLoadingUIForm(int serialId) const {
    auto it = m_Loading.find(serialId);
    return it != m_Loading.end() && !it->second.cancelled;
}

bool UIManager::IsLoadingUIForm(const std::string& assetName) const {
    for (auto& [serial, l] : m_Loading) {
        if (!l.cancelled && l.assetName == assetName) return true;
    }
    return false;
}

bool UIManager::HasUIForm(int serialId) const { return m_Open.count(serialId) > 0; }
bool UIManager::HasUIForm(const std::string& assetName) const { return GetUIForm(assetName) != nullptr; }

UIFormLogic* UIManager::GetUIForm(int serialId) const {
    auto it = m_Open.find(serialId);
    return it == m_Open.end() ? nullptr : it->second.logic.get();
}

// If the same asset is open several times, the group with the lowest depth wins, and within it the
// topmost screen.
UIFormLogic* UIManager::GetUIForm(const std::string& assetName) const {
    for (auto& g : m_Groups) {
        if (UIFormLogic* f = g->GetUIForm(assetName)) return f;
    }
    return nullptr;
}

std::vector<UIFormLogic*> UIManager::GetAllLoadedUIForms() const {
    std::vector<UIFormLogic*> out;
    for (auto& [serial, instance] : m_Open) out.push_back(instance.logic.get());
    return out;
}

void UIManager::CloseUIForm(int serialId, UserData userData) {
    auto loading = m_Loading.find(serialId);
    if (loading != m_Loading.end()) {
        // Only marked: the callback still comes, drops the entry and ends there, with neither a
        // success nor a failure event. The user data passed here goes unused in this case.
        loading->second.cancelled = true;
        return;
    }
    UIFormLogic* form = GetUIForm(serialId);
    if (!form) {
        Log::Warn("cannot close screen " + std::to_string(serialId) + ": it is not open");
        return;
    }
    InternalClose(form, false, userData);
}

void UIManager::CloseUIForm(UIFormLogic* form, UserData userData) {
    // A pooled screen keeps its old serial, which is no longer in m_Open, so closing it a second
    // time does nothing.
    if (!form || !HasUIForm(form->SerialId())) return;
    InternalClose(form, false, userData);
}

void UIManager::InternalClose(UIFormLogic* form, bool isShutdown, const UserData& userData) {
    auto it = m_Open.find(form->SerialId());
    if (it == m_Open.end()) return;
    // The copy keeps the object and its logic alive through the callbacks below. The entry goes
    // before any callback runs, so a callback that closes the same screen again returns at the
    // check above.
    Instance instance = it->second;
    m_Open.erase(it);
    UIGroup* group = form->m_Group;
    int serialId = form->SerialId();
    std::string asset = form->UIFormAssetName();
    if (group) group->Remove(form);
    form->OnClose(isShutdown, userData);
    Trace::Emit("ui.close", {{"asset", asset}, {"serial", serialId}});
    if (group) group->Refresh();
    // At shutdown the screen gets OnClose but no OnRecycle, is not pooled and fires no event.
    if (isShutdown) return;
    form->OnRecycle();
    if (!instance.object->IsDestroyed()) m_Pool.emplace(asset, instance);
    auto e = std::make_shared<CloseUIFormCompleteEventArgs>();
    e->SerialId = serialId;
    e->UIFormAssetName = asset;
    e->UIGroupName = group ? group->Name() : "";
    e->UserData = userData;
    m_Events.Fire(this, std::move(e));
}

void UIManager::CloseAllLoadingUIForms() {
    for (auto& [serial, l] : m_Loading) l.cancelled = true;
}

void UIManager::CloseAllLoadedUIForms() {
    // InternalClose erases from m_Open, so the loop walks a copy. Screens that callbacks open
    // meanwhile are not in it and stay open.
    auto open = m_Open;
    for (auto& [serial, instance] : open) InternalClose(instance.logic.get(), false, {});
}

void UIManager::RefocusUIForm(UIFormLogic* form, UserData userData) {
    if (!form || !form->m_Group || !HasUIForm(form->SerialId())) return;
    form->m_Group->BringToTop(form);
    // Runs after the reordering but before Refresh, so inside OnRefocus the screen still reports
    // the paused and covered state it had before.
    form->OnRefocus(userData);
    form->m_Group->Refresh();
}

void UIManager::Update(float elapseSeconds, float realElapseSeconds) {
    for (auto& g : m_Groups) {
        // A copy, because OnUpdate may open or close screens; the check below then skips those
        // closed earlier in this pass.
        auto forms = g->UIForms();
        for (UIFormLogic* form : forms) {
            if (!HasUIForm(form->SerialId()) || form->Paused()) continue;
            form->OnUpdate(elapseSeconds, realElapseSeconds);
        }
    }
}

// Clearing m_Loading first turns load callbacks that arrive later into no-ops. A second call, such
// as the destructor's after an explicit one, finds the maps empty and does nothing.
void UIManager::Shutdown() {
    m_Loading.clear();
    auto open = m_Open;
    for (auto& [serial, instance] : open) InternalClose(instance.logic.get(), true, {});
    m_Pool.clear();
}

}  // namespace Platform
