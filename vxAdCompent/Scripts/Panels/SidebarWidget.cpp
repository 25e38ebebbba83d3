/*
 * Keeps the sidebar button hidden until the host confirms the sidebar, then turns clicks into
 * requests for the sidebar panel. Awake has to run before OnEnable, because it hides the visible
 * part and sets the inert flag that OnEnable tests.
 */
#include "vxAdCompent/Scripts/Panels/SidebarWidget.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "vxAdCompent/Scripts/Panels/SidebarIcon.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

bool SidebarWidget::Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) {
    Platform::GameObject* panelObject = nullptr;
    Platform::Image* icon = nullptr;
    // Both reads must succeed before either member is assigned, so a failure leaves the widget's
    // references unchanged.
    if (!Platform::PrefabJson::ReadObject(properties, "panel", context, panelObject, error) ||
        !Platform::PrefabJson::ReadReference(properties, "spr_icon", context, "Image", icon, error))
        return false;
    if (panelObject) panel = panelObject->SelfRef();
    if (icon) spr_icon = icon->SelfRef<Platform::Image>();
    return true;
}

void SidebarWidget::Awake() {
    if (!panel.Get()) {
        VxUtils::showLog("侧边栏挂件 panel 不存在", VxLogType::Warn);
        // OnEnable may still be called before the destruction takes effect; the flag makes it
        // return without asking the host.
        m_Inert = true;
        Platform::GameObject::Destroy(this);
        return;
    }
    panel.Get()->SetActive(false);
    for (Platform::Button* button : gameObject().GetComponentsInChildren<Platform::Button>(true)) {
        button->onClick().AddListener([self = SelfRef<SidebarWidget>()] {
            if (SidebarWidget* widget = self.Get()) widget->OnBtnNavigate();
        });
    }
    std::string url = VxUtils::getConfigStrValue("sidebar_widget_url", "");
    if (url.empty())
        VxUtils::showLog("侧边栏挂件 没有配置挂件地址");
    else
        StartRoutine(LoadSidebarIcon(url, spr_icon));
}

void SidebarWidget::OnEnable() {
    if (m_Inert) return;
    // The widget is looked up again when the answer arrives, since a claim or a newer widget may
    // have destroyed it meanwhile.
    VxUtils::checkCanSidebar([self = SelfRef<SidebarWidget>()](bool canSidebar) {
        SidebarWidget* widget = self.Get();
        if (!widget) return;
        if (!canSidebar) {
            VxUtils::showLog("显示侧边栏失败");
            // A refusal removes the whole game object, not just the visible part.
            Platform::GameObject::Destroy(&widget->gameObject());
            return;
        }
        VxUtils::showLog("显示侧边栏成功");
        if (Platform::GameObject* body = widget->panel.Get()) body->SetActive(true);
    });
}

// showSidebarPanel repeats the reward check, so a click on a widget that outlived the claim opens
// nothing.
void SidebarWidget::OnBtnNavigate() { VxUtils::showSidebarPanel(); }

}  // namespace Vx
