/*
 * Decides whether the sidebar reward may be offered, builds the widget and the panel from their
 * templates, and tells from the host's show data whether the player entered through the sidebar.
 * Both show methods pass isShowSidebarWidget first, so a stored claim blocks either view.
 * showSidebarWidget leaves the reward in callback_sidebar, and the panel takes it from there on a
 * claim. Each view starts hidden and asks checkCanSidebar itself, so making one doesn't yet mean
 * the player sees it.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/RectTransform.h"
#include "vxAdCompent/Scripts/Interfaces/VxTool.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

constexpr const char* kMainCanvas = "Canvas";
// Compared as text, so the leading zero counts: "021001" is an entry, "21001" is not.
constexpr std::array<const char*, 5> kSidebarScenes = {"021001", "021036", "101001", "101036", "990001"};

/// A new copy of the template `assetName` under `parent`, or null with the reason logged after `missing`.
std::shared_ptr<Platform::GameObject> MakeSidebarView(const std::string& assetName, Platform::Transform* parent,
                                                      const char* missing) {
    Platform::Engine* engine = Platform::Engine::Current();
    // The conditions are tested in order and the first one that fails gives the logged reason.
    // Only when none fails is the template made, which is why `engine` can be dereferenced below.
    std::string error = assetName.empty() ? "no template is named"
                        : !engine         ? "no engine is running"
                        : !parent         ? "场景中没有主画布 Canvas"
                                          : "";
    std::shared_ptr<Platform::GameObject> view;
    if (error.empty()) view = Platform::Prefab::InstantiateApplicationFile(engine->Resource(), assetName, parent, error);
    if (!view) {
        VxUtils::showLog(missing);
        VxUtils::showLog(missing + std::string(" #reason=") + error, VxLogType::Warn);
        return nullptr;
    }
    Platform::RectTransform::MarkLayoutDirty();
    return view;
}

// A null result is allowed: MakeSidebarView reports it as the missing canvas.
Platform::Transform* MainCanvas() {
    Platform::GameObject* canvas = Platform::GameObject::Find(kMainCanvas);
    return canvas ? &canvas->transform() : nullptr;
}

}  // namespace

bool VxUtils::DeserializeSidebar(const Json& properties, std::string& error) {
    return Platform::PrefabJson::Read(properties, "sideBarWidgetPrefab", sideBarWidgetPrefab, error) &&
           Platform::PrefabJson::Read(properties, "sideBarPanelPrefab", sideBarPanelPrefab, error);
}

// Only the exact text "true" counts as claimed; a missing key reads as "false".
bool VxUtils::isSidebarRewardClaimed() { return VXLocalStorage::getStringItem(VxConstant::ST_SIDEBAR_REWARD, "false") == "true"; }

std::string VxUtils::showDataText(const std::optional<Json>& showData, const std::string& key) {
    // Absent data, data that is not an object and a missing key all give an empty text, so callers
    // can compare the result without checks.
    if (!showData || !showData->is_object()) return "";
    auto member = showData->find(key);
    return member == showData->end() ? "" : TextForm(*member);
}

bool VxUtils::isSidebarEntry(const std::optional<Json>& showData) {
    // Either rule is enough. "homepage" with "sidebar_card" is an entry whatever the scene;
    // "homepage" alone needs a listed scene such as "101001", and with scene "5" it is not an
    // entry.
    if (showDataText(showData, "launch_from") == "homepage" && showDataText(showData, "location") == "sidebar_card") return true;
    std::string scene = showDataText(showData, "scene");
    return std::find(kSidebarScenes.begin(), kSidebarScenes.end(), scene) != kSidebarScenes.end();
}

bool VxUtils::isShowSidebarWidget() {
    if (isSidebarRewardClaimed()) {
        showLog("侧边栏 本地已经领取奖励");
        return false;
    }
    showLog("侧边栏 本地没有领取奖励");
    // Past the claim check only the editor can answer true, and there "is_sidebar" can switch it
    // off. Other hosts get false whatever the configuration says.
    if (PlatUtils::isDebug()) return getConfigBooleanValue("is_sidebar", true);
    showLog("当前平台没有侧边栏功能");
    return false;
}

void VxUtils::showSidebarWidget(std::optional<VxAdParame> parame, std::function<void()> callback) {
    showLog("调用侧边栏挂件");
    if (!isShowSidebarWidget()) return;
    // Installed before the template is checked, so the reward is replaced even when no widget can
    // be made. The wrapper runs the caller's callback first and then removes the widget, so a
    // claim in the panel also clears the button that opened it.
    callback_sidebar = [callback = std::move(callback)] {
        if (callback) callback();
        hideSidebarWidget();
    };
    VxUtils* facade = instance.Get();
    const char* missing = "warn:未找到预制体 SideBarWidet, 请查看CommonUtils组件上是否赋值!";
    if (!facade || facade->sideBarWidgetPrefab.empty()) {
        showLog(missing);
        return;
    }
    // Made straight under its final parent, so its layout is the parent's from the first frame.
    Platform::GameObject* parent = parame ? parame->parent.Get() : nullptr;
    // A given parent that is still alive wins; without parameters or with a dead parent the main
    // canvas is used.
    std::shared_ptr<Platform::GameObject> widget =
        MakeSidebarView(facade->sideBarWidgetPrefab, parent ? &parent->transform() : MainCanvas(), missing);
    if (!widget) return;
    // Done after the new widget exists, so a failed creation leaves the old one in place.
    Platform::GameObject::Destroy(sideBarWidget.Get());
    sideBarWidget = widget->SelfRef();
    // Without parameters the widget keeps the placement of its template.
    if (parame) setNodeTransform(*widget, *parame);
}

void VxUtils::hideSidebarWidget() {
    Platform::GameObject::Destroy(sideBarWidget.Get());
    sideBarWidget.Reset();
}

void VxUtils::showSidebarPanel() {
    showLog("调用侧边栏弹窗");
    // The same gate as for the widget, so after a claim this returns before building anything.
    if (!isShowSidebarWidget()) return;
    VxUtils* facade = instance.Get();
    const char* missing = "warn:未找到预制体 sideBarPanel, 请查看CommonUtils组件上是否赋值!";
    if (!facade || facade->sideBarPanelPrefab.empty()) {
        showLog(missing);
        return;
    }
    std::shared_ptr<Platform::GameObject> panel = MakeSidebarView(facade->sideBarPanelPrefab, MainCanvas(), missing);
    if (!panel) return;
    Platform::GameObject::Destroy(sideBarPanel.Get());
    sideBarPanel = panel->SelfRef();
}

void VxUtils::checkCanSidebar(std::function<void(bool)> callback) {
    // Without a vxTool the callback is dropped unanswered, and the widget and panel waiting for it
    // keep their bodies hidden.
    if (vxTool) vxTool->checkCanSidebar(std::move(callback));
}

}  // namespace Vx
