#pragma once
// The screen manager: screens are opened by template asset name into a screen group, with a
// load priority, a pause-covered flag and user data. Opening is asynchronous and returns a
// serial id at once (counting up from 1). Inside a group the newest screen is on top; a
// screen whose pause-covered flag is set pauses (and hides) every screen below it, and every
// screen below the top one is covered. Closed screens are kept and reused by later opens
// of the same asset (without a second OnInit).

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Framework/EventPool.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class ResourceManager;
class UIGroup;
class UIManager;

/// Base of every screen's logic, a component on the screen template's root object.
class UIFormLogic : public Component {
public:
    int SerialId() const { return m_SerialId; }
    const std::string& UIFormAssetName() const { return m_AssetName; }
    UIGroup* GetUIGroup() const { return m_Group; }
    int DepthInUIGroup() const { return m_DepthInGroup; }
    bool PauseCoveredUIForm() const { return m_PauseCovered; }
    /// Open and not closed since.
    bool Available() const { return m_Available; }
    bool Visible() const;
    void SetVisible(bool visible);
    bool Paused() const { return m_Paused; }
    bool Covered() const { return m_Covered; }

    virtual void OnInit(const UserData& userData) {}
    virtual void OnRecycle() {}
    /// Opened: by default becomes available and visible.
    virtual void OnOpen(const UserData& userData);
    /// Closed: by default becomes unavailable and hidden.
    virtual void OnClose(bool isShutdown, const UserData& userData);
    /// Paused by a screen above it: by default hidden.
    virtual void OnPause();
    /// No longer paused: by default visible again.
    virtual void OnResume();
    virtual void OnCover() {}
    virtual void OnReveal() {}
    virtual void OnRefocus(const UserData& userData) {}
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) {}
    virtual void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {}

    /// The screen id the game knows this screen by, when it knows one (trace only).
    virtual int TraceFormId() const { return 0; }

private:
    friend class UIManager;
    friend class UIGroup;
    int m_SerialId = 0;
    std::string m_AssetName;
    UIGroup* m_Group = nullptr;
    int m_DepthInGroup = 0;
    bool m_PauseCovered = false;
    bool m_Available = false;
    bool m_Paused = true;
    bool m_Covered = true;
    bool m_Initialised = false;
};

class UIGroup {
public:
    UIGroup(std::string name, int depth, Transform& root) : m_Name(std::move(name)), m_Depth(depth), m_Root(root) {}

    const std::string& Name() const { return m_Name; }
    int Depth() const { return m_Depth; }
    /// Pausing a group pauses every screen in it.
    bool Pause() const { return m_Pause; }
    void SetPause(bool pause);
    int UIFormCount() const { return static_cast<int>(m_Forms.size()); }
    UIFormLogic* CurrentUIForm() const { return m_Forms.empty() ? nullptr : m_Forms.front(); }
    bool HasUIForm(int serialId) const;
    bool HasUIForm(const std::string& assetName) const;
    UIFormLogic* GetUIForm(int serialId) const;
    UIFormLogic* GetUIForm(const std::string& assetName) const;
    /// Screens of the group, top first.
    const std::list<UIFormLogic*>& UIForms() const { return m_Forms; }
    Transform& Root() const { return m_Root; }

    /// Re-evaluates paused, covered and depth for every screen (the manager calls it).
    void Refresh();

private:
    friend class UIManager;
    void Add(UIFormLogic* form);
    void Remove(UIFormLogic* form);
    void BringToTop(UIFormLogic* form);

    std::string m_Name;
    int m_Depth;
    Transform& m_Root;
    bool m_Pause = false;
    std::list<UIFormLogic*> m_Forms;
};

/// Delivered in the frame after the open: the screen may have been destroyed since, and then
/// `UIForm` is empty (a screen closed since is kept for reuse, so it is there but not Available).
struct OpenUIFormSuccessEventArgs : GameEvent<OpenUIFormSuccessEventArgs> {
    Ref<UIFormLogic> UIForm;
    float Duration = 0.f;
    Platform::UserData UserData;
};

struct OpenUIFormFailureEventArgs : GameEvent<OpenUIFormFailureEventArgs> {
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    bool PauseCoveredUIForm = false;
    std::string ErrorMessage;
    Platform::UserData UserData;
};

struct CloseUIFormCompleteEventArgs : GameEvent<CloseUIFormCompleteEventArgs> {
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    Platform::UserData UserData;
};

class UIManager : public Object {
public:
    UIManager(ResourceManager& resources, EventPool& events);
    ~UIManager() override;

    /// Adds a screen group; depth orders groups (higher draws above).
    bool AddUIGroup(const std::string& name, int depth = 0);
    bool HasUIGroup(const std::string& name) const;
    UIGroup* GetUIGroup(const std::string& name) const;
    std::vector<UIGroup*> GetAllUIGroups() const;

    /// Opens a screen (asynchronously); returns its serial id. An unknown group or a missing
    /// or bad template fires open-screen failure with a log line naming the asset.
    int OpenUIForm(const std::string& assetName, const std::string& groupName, int priority, bool pauseCoveredUIForm,
                   UserData userData = {});
    bool IsLoadingUIForm(int serialId) const;
    bool IsLoadingUIForm(const std::string& assetName) const;
    bool HasUIForm(int serialId) const;
    bool HasUIForm(const std::string& assetName) const;
    UIFormLogic* GetUIForm(int serialId) const;
    UIFormLogic* GetUIForm(const std::string& assetName) const;
    std::vector<UIFormLogic*> GetAllLoadedUIForms() const;

    /// Closes an open screen, or cancels a loading one by serial id.
    void CloseUIForm(int serialId, UserData userData = {});
    void CloseUIForm(UIFormLogic* form, UserData userData = {});
    void CloseAllLoadingUIForms();
    void CloseAllLoadedUIForms();
    /// Brings an open screen to the top of its group.
    void RefocusUIForm(UIFormLogic* form, UserData userData = {});

    /// Updates every open screen that is not paused (the frame loop calls this).
    void Update(float elapseSeconds, float realElapseSeconds);
    void Shutdown();

    /// The scene object all screens live under.
    Transform& Root() const;

private:
    struct Loading {
        std::string assetName;
        std::string groupName;
        bool pauseCovered;
        UserData userData;
        bool cancelled = false;
    };
    struct Instance {
        std::shared_ptr<GameObject> object;
        std::shared_ptr<UIFormLogic> logic;
    };
    void OnLoaded(int serialId, const std::shared_ptr<class Asset>& asset, float duration);
    void Fail(int serialId, const Loading& loading, const std::string& reason);
    void InternalClose(UIFormLogic* form, bool isShutdown, const UserData& userData);

    ResourceManager& m_Resources;
    EventPool& m_Events;
    std::shared_ptr<GameObject> m_Root;
    std::vector<std::unique_ptr<UIGroup>> m_Groups;
    std::map<int, Loading> m_Loading;
    std::map<int, Instance> m_Open;
    std::multimap<std::string, Instance> m_Pool;
    int m_Serial = 0;
};

}  // namespace Platform
