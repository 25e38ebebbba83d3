/*
 * Runs the sidebar popup from its template to the reward claim. Deserialize turns template entries
 * into references, Awake wires the clicks, fills in icon and name and hides the body, and OnEnable
 * asks VxUtils whether the sidebar is available before ShowBody reveals anything. The stored
 * reward flag, the callback_sidebar slot and the onShowDate data are shared with VxUtils, so a
 * claim made here also closes the gate that its show methods check.
 */
#include "vxAdCompent/Scripts/Panels/SidebarPanel.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/Panels/SidebarIcon.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

// An empty reference, from a missing template field or an object already gone, makes this a no-op,
// so callers need no check of their own.
void SetActive(const Platform::Ref<Platform::GameObject>& object, bool active) {
    if (Platform::GameObject* o = object.Get()) o->SetActive(active);
}

/// Calls `handler` on the panel for a click of any button on `object` or below it.
void Bind(Platform::GameObject* object, SidebarPanel& panel, void (SidebarPanel::*handler)()) {
    if (!object) return;
    for (Platform::Button* button : object->GetComponentsInChildren<Platform::Button>(true)) {
        // The listener keeps a reference instead of `this` and looks it up at each click, so a
        // click that arrives after the panel is gone does nothing.
        button->onClick().AddListener([self = panel.SelfRef<SidebarPanel>(), handler] {
            if (SidebarPanel* p = self.Get()) (p->*handler)();
        });
    }
}

}  // namespace

bool SidebarPanel::Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) {
    using Platform::PrefabJson::ReadObject;
    using Platform::PrefabJson::ReadReference;
    Platform::GameObject *maskObject = nullptr, *body = nullptr, *reward = nullptr, *jump = nullptr;
    Platform::Image* icon = nullptr;
    Platform::Text* name = nullptr;
    // The chain stops at the first failed read, and the members are assigned only after it, so a
    // false return leaves all of them unchanged.
    if (!ReadObject(properties, "mask", context, maskObject, error) || !ReadObject(properties, "panel", context, body, error) ||
        !ReadObject(properties, "BtnReward", context, reward, error) ||
        !ReadObject(properties, "BtnJump", context, jump, error) ||
        !ReadReference(properties, "spr_icon", context, "Image", icon, error) ||
        !ReadReference(properties, "label_name", context, "Text", name, error))
        return false;
    if (maskObject) mask = maskObject->SelfRef();
    if (body) panel = body->SelfRef();
    if (reward) BtnReward = reward->SelfRef();
    if (jump) BtnJump = jump->SelfRef();
    if (icon) spr_icon = icon->SelfRef<Platform::Image>();
    if (name) label_name = name->SelfRef<Platform::Text>();
    return true;
}

void SidebarPanel::Awake() {
    const std::pair<const char*, bool> fields[] = {{"panel", panel.Get() != nullptr},
                                                   {"BtnReward", BtnReward.Get() != nullptr},
                                                   {"BtnJump", BtnJump.Get() != nullptr},
                                                   {"spr_icon", spr_icon.Get() != nullptr},
                                                   {"label_name", label_name.Get() != nullptr}};
    // A missing field only warns. The later steps tolerate it: Bind returns on null, SetActive
    // does nothing, and the label is checked before its text is set.
    for (const auto& [field, present] : fields) {
        if (!present) VxUtils::showLog(std::string("侧边栏弹窗 ") + field + " 不存在", VxLogType::Warn);
    }
    Bind(BtnReward.Get(), *this, &SidebarPanel::OnBtnReward);
    Bind(BtnJump.Get(), *this, &SidebarPanel::OnBtnJump);
    // The close button is found by object name rather than through a template field, so a template
    // without one gives no warning.
    for (Platform::Button* button : gameObject().GetComponentsInChildren<Platform::Button>(true)) {
        if (button->gameObject().name() == "BtnClose") Bind(&button->gameObject(), *this, &SidebarPanel::Hide);
    }

    std::string url = VxUtils::getConfigStrValue("game_icon_url", "");
    if (url.empty())
        VxUtils::showLog("侧边栏弹窗 没有配置game_icon_url");
    else
        StartRoutine(LoadSidebarIcon(url, spr_icon));
    std::string name = VxUtils::getConfigStrValue("game_name", "");
    if (name.empty())
        VxUtils::showLog("侧边栏弹窗 没有配置game_name");
    else if (Platform::Text* label = label_name.Get())
        label->SetText(name);
    // The body must be hidden before OnEnable asks the host. If the answer came at once and this
    // ran afterwards, it would hide a body that had just been shown.
    SetActive(panel, false);
}

void SidebarPanel::OnEnable() {
    // The stored flag is tested on each activation, so a panel reactivated after a claim removes
    // itself without asking the host.
    if (VxUtils::isSidebarRewardClaimed()) {
        VxUtils::showLog("显示侧边栏弹窗失败: 已领取奖励");
        Platform::GameObject::Destroy(&gameObject());
        return;
    }
    // The answer may come after the panel has been destroyed, so the callback looks the panel up
    // again. With no answer the body stays as Awake left it, hidden.
    VxUtils::checkCanSidebar([self = SelfRef<SidebarPanel>()](bool canSidebar) {
        SidebarPanel* panel = self.Get();
        if (!panel) return;
        if (!canSidebar) {
            VxUtils::showLog("显示侧边栏弹窗失败");
            Platform::GameObject::Destroy(&panel->gameObject());
            return;
        }
        panel->ShowBody();
    });
}

void SidebarPanel::ShowBody() {
    SetActive(panel, true);
    std::string launch_from = VxUtils::showDataText(VxUtils::onShowDate, "launch_from");
    std::string location = VxUtils::showDataText(VxUtils::onShowDate, "location");
    std::string scene = VxUtils::showDataText(VxUtils::onShowDate, "scene");
    // This one result drives both buttons, so exactly one is active. With launch_from "homepage"
    // and location "sidebar_card" it is true and BtnReward shows; with none of the entry values
    // present BtnJump shows. The three texts read above serve only the log.
    bool entry = VxUtils::isSidebarEntry(VxUtils::onShowDate);
    SetActive(BtnReward, entry);
    SetActive(BtnJump, !entry);
    VxUtils::showLog(entry ? "显示侧边栏弹窗: 显示奖励按钮" : "显示侧边栏弹窗: 显示侧边栏按钮");
    VxUtils::showLog("显示侧边栏弹窗成功: launch_from=" + launch_from + " location=" + location + " scene=" + scene);
}

void SidebarPanel::OnBtnReward() {
    // A second tap before the panel is gone grants nothing more.
    if (m_Claimed) return;
    // Set before the callback runs, so a click handled from inside the callback is stopped as
    // well.
    m_Claimed = true;
    // Saved before the reward runs, so isSidebarRewardClaimed already answers true inside the
    // callback.
    VXLocalStorage::setStringItem(VxConstant::ST_SIDEBAR_REWARD, "true");
    // Taken out before the call, so the reward runs once whatever the handler does.
    std::function<void()> claim = std::move(VxUtils::callback_sidebar);
    // A moved-from std::function has an unspecified state, so the slot is emptied explicitly.
    VxUtils::callback_sidebar = nullptr;
    if (claim) claim();
    Platform::GameObject::Destroy(&gameObject());
}

void SidebarPanel::OnBtnJump() {
    // In the editor Hide still runs after the claim has requested destruction, so this relies on
    // Destroy keeping the object usable until the handler returns.
    if (PlatUtils::isDebug()) OnBtnReward();
    Hide();
}

// The object survives with its listeners and its m_Claimed state, but showSidebarPanel builds a
// new panel and destroys this one instead of showing it again.
void SidebarPanel::Hide() { gameObject().SetActive(false); }

}  // namespace Vx
