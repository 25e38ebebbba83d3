#pragma once
// The sidebar widget: a small button on the first screen that opens the sidebar panel. Its
// template names `panel` (the visible part, shown once the host bridge says the sidebar is
// available) and `spr_icon` (the image that receives the configuration's "sidebar_widget_url").
// Every button below the widget opens the panel.

#include <string>

#include "Platform/Scene/Component.h"

namespace Platform {
class Image;
}

namespace Vx {

class SidebarWidget : public Platform::Component {
public:
    /// The visible part; without it the widget logs "侧边栏挂件 panel 不存在" and stays inert.
    Platform::Ref<Platform::GameObject> panel;
    /// The image the downloaded icon goes into (may be absent: the icon is not fetched).
    Platform::Ref<Platform::Image> spr_icon;

    /// Hides `panel`, binds the buttons and fetches the icon (a missing URL is logged).
    void Awake() override;
    /// Asks the host bridge: yes shows `panel`, no destroys the widget; no answer keeps it hidden.
    void OnEnable() override;
    /// Click on the widget: VxUtils::showSidebarPanel.
    void OnBtnNavigate();
    /// Reads "panel" and "spr_icon" (paths below the template's root; the icon's object carries an Image).
    bool Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) override;

private:
    bool m_Inert = false;
};

}  // namespace Vx
