// The facade's privacy consent: the panel, the close event and the widget.

#include <exception>
#include <memory>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/Panels/PrivacyPanel.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"
#include "vxAdCompent/Scripts/Tools/VxViews.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

using VxViews::MakeFromTemplate;

namespace {

constexpr const char* kMainCanvas = "Canvas";

// Answers -1 when nothing is stored. Callers treat only values above 0 as consent, so -1 and 0
// both mean that the player has not agreed.
int32_t StoredConsent() { return VXLocalStorage::getIntItem(VxConstant::ST_KEY_PRIVACY_PANEL, -1); }

}  // namespace

bool VxUtils::DeserializePrivacy(const Json& properties, std::string& error) {
    // Reading stops at the first failure, so `error` describes that entry and the widget's entry
    // is not read after a bad panel entry.
    return Platform::PrefabJson::Read(properties, "privacyPanelPrefab", privacyPanelPrefab, error) &&
           Platform::PrefabJson::Read(properties, "privacyWidgetPrefab", privacyWidgetPrefab, error);
}

bool VxUtils::isShowPrivacyPanel() {
    // The host only supplies the default here: with "is_privacy_panel" missing the editor shows
    // the panel and other hosts don't, while a configured value decides on every host.
    bool shown = openAd && getConfigBooleanValue("is_privacy_panel", PlatUtils::isDebug());
    if (!shown) showLog("warn:用户协议挂件组件不显示！");
    return shown;
}

void VxUtils::showPrivacyPanel(bool isPrivacyWidgetClick) {
    if (!openAd || !isShowPrivacyPanel()) return;
    int32_t privacyIsOk = StoredConsent();
    showLog("[showPrivacyPanel] #privacyIsOk=" + std::to_string(privacyIsOk));
    // Consent already given means there is nothing to ask, but waiting handlers must still be
    // released. A click on the widget opens the panel regardless: stored 1 with false emits the
    // event, stored 1 with true shows the panel, and stored -1 shows it either way.
    if (privacyIsOk > 0 && !isPrivacyWidgetClick) {
        emitPrivacyEvent();
        return;
    }
    VxUtils* facade = instance.Get();
    Platform::GameObject* canvas = Platform::GameObject::Find(kMainCanvas);
    // This reason stands when the template call below is skipped; otherwise MakeFromTemplate
    // receives the same string for its own reason.
    std::string error = "场景中没有主画布 Canvas";
    std::shared_ptr<Platform::GameObject> panel =
        facade && canvas ? MakeFromTemplate(facade->privacyPanelPrefab, canvas->transform(), error) : nullptr;
    PrivacyPanel* logic = panel ? panel->GetComponent<PrivacyPanel>() : nullptr;
    // A panel can exist only if `facade` was not null, so using it here needs no further check.
    if (panel && !logic) error = facade->privacyPanelPrefab + ": the template's root carries no PrivacyPanel";
    if (!logic) {
        // A copy without its logic would stay under the canvas with nothing to drive it, so it is
        // removed. A panel shown earlier is untouched, because the replacement happens further
        // down.
        if (panel) Platform::GameObject::Destroy(panel.get());
        showLog("隐私协议弹窗预制体不存在！");
        showLog("隐私协议弹窗预制体不存在！ #reason=" + error, VxLogType::Warn);
        return;
    }
    // The old panel goes only once the new one is known to be usable, so a failed attempt never
    // closes the one on screen.
    Platform::GameObject::Destroy(privacyPanel.Get());
    privacyPanel = panel->SelfRef();
    // Set after the copy was made, so PrivacyPanel code that runs during creation can't see this
    // value yet.
    logic->isWidgetClick = isPrivacyWidgetClick;
    panel->transform().SetLocalScale({1.f, 1.f, 1.f});
    if (auto* rect = panel->GetComponent<Platform::RectTransform>())
        rect->SetLocalPosition({0.f, 0.f});
    else
        panel->transform().SetLocalPosition({0.f, 0.f, 0.f});
    Platform::RectTransform::MarkLayoutDirty();
}

void VxUtils::registerPrivacyPanelCloseEvent(std::function<void()> action) {
    if (isShowPrivacyPanel()) {
        int32_t privacyIsOk = StoredConsent();
        showLog("[registerPrivacyPanelCloseEvent] #privacyIsOk=" + std::to_string(privacyIsOk));
        // The action waits only while the panel feature is on and consent is missing. Stored -1
        // queues it; stored 1, or the feature switched off, runs it at once, so start-up code
        // waiting for consent is not held up for a panel that won't appear.
        if (privacyIsOk <= 0) {
            privacyPanelCloseEvents.push_back(std::move(action));
            return;
        }
    }
    if (action) action();
}

void VxUtils::emitPrivacyEvent() {
    showLog("隐私弹窗关闭！ ");
    // The list is taken out before any handler runs. A handler that registers another action then
    // adds to the fresh member list, not to the one being walked, and that action waits for the
    // next event.
    std::vector<std::function<void()>> handlers = std::move(privacyPanelCloseEvents);
    privacyPanelCloseEvents.clear();
    // A failing handler is logged; the ones after it still run.
    for (auto& handler : handlers) {
        if (!handler) continue;
        try {
            handler();
        } catch (const std::exception& e) {
            showLog(std::string("隐私弹窗关闭回调异常 #msg=") + e.what(), VxLogType::Error);
        } catch (...) {
            showLog("隐私弹窗关闭回调异常", VxLogType::Error);
        }
    }
}

bool VxUtils::isShowPrivacyWidget() {
    // In the editor the configuration isn't consulted at all, so "is_privacy" set to false still
    // shows the widget there. Other hosts need it to be true.
    bool shown = openAd && (PlatUtils::isDebug() || getConfigBooleanValue("is_privacy", false));
    if (!shown) showLog("warn:用户协议挂件组件不显示！");
    return shown;
}

void VxUtils::showPrivacyWidget(VxAdParame* adParame) {
    if (!openAd) return;
    showLog("ShowPrivacyWidget #adParame=" + (adParame ? adParame->ToString() : std::string("null")));
    if (!adParame) {
        showLog("erro , 传入节点的参数异常");
        return;
    }
    if (!isShowPrivacyWidget()) return;
    VxUtils* facade = instance.Get();
    Platform::GameObject* parent = adParame->parent.Get();
    // A live parent from the parameters wins; the main canvas is only the fallback.
    if (!parent) parent = Platform::GameObject::Find(kMainCanvas);
    std::string error = "场景中没有主画布 Canvas";
    std::shared_ptr<Platform::GameObject> widget =
        facade && parent ? MakeFromTemplate(facade->privacyWidgetPrefab, parent->transform(), error) : nullptr;
    if (!widget) {
        showLog("erro , 隐私协议挂件预制体不存在！");
        showLog("erro , 隐私协议挂件预制体不存在！ #reason=" + error, VxLogType::Warn);
        return;
    }
    // As with the panel, the previous widget is destroyed only after its replacement exists.
    Platform::GameObject::Destroy(privacyWidget.Get());
    privacyWidget = widget->SelfRef();
    setNodeTransform(*widget, *adParame);
    // Only the exact text "zh" selects the Chinese label; "en" or "zh-CN" gets the English one.
    // Without a Text the widget stays up and a warning is logged.
    if (auto* text = widget->GetComponentInChildren<Platform::Text>(true))
        text->SetText(adParame->language == "zh" ? "《隐私协议》" : "<<Privacy Policy>>");
    else
        Platform::Log::Warn("未找到隐私协议Text组件", Platform::LogSource::Services);
}

void VxUtils::hidePrivacyWidget() {
    showLog("隐藏隐私协议挂件！");
    Platform::GameObject::Destroy(privacyWidget.Get());
    privacyWidget.Reset();
}

void VxUtils::ResetPrivacyForTests() {
    // Drops the references without destroying the objects behind them, and discards waiting
    // handlers without running them.
    privacyPanel.Reset();
    privacyWidget.Reset();
    privacyPanelCloseEvents.clear();
}

}  // namespace Vx
