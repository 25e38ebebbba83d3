#pragma once
// The sidebar panel: a popup with the game's icon and name and one of two buttons, the claim
// (the player entered from the sidebar, by the host's show data) or the way to the sidebar.
// Its template names `mask`, `panel` (the popup body, shown once the host bridge says the sidebar
// is available), `BtnReward`, `BtnJump`, `spr_icon` and `label_name`; a button named "BtnClose"
// below the panel hides it. A missing field is logged ("侧边栏弹窗 BtnJump 不存在") and what
// needs it is skipped; the rest of the panel still works.

#include <string>

#include "Platform/Scene/Component.h"

namespace Platform {
class Image;
class Text;
}  // namespace Platform

namespace Vx {

class SidebarPanel : public Platform::Component {
public:
    Platform::Ref<Platform::GameObject> mask;
    Platform::Ref<Platform::GameObject> panel;
    Platform::Ref<Platform::GameObject> BtnReward;
    Platform::Ref<Platform::GameObject> BtnJump;
    Platform::Ref<Platform::Image> spr_icon;
    Platform::Ref<Platform::Text> label_name;

    /// Binds the buttons, fetches "game_icon_url", shows "game_name" and hides the body (a
    /// missing URL or name is logged).
    void Awake() override;
    /// Claimed already: destroys the panel. Otherwise asks the host bridge: no destroys the
    /// panel; yes shows the body with the claim button for a sidebar entry, else the jump button.
    void OnEnable() override;
    /// The claim: stores it, runs VxUtils::callback_sidebar once and destroys the panel.
    void OnBtnReward();
    /// In the editor the claim; everywhere the panel is hidden.
    void OnBtnJump();
    /// Hides the panel (it stays until a claim or the next VxUtils::showSidebarPanel).
    void Hide();
    /// Reads the fields above (paths below the template's root; the icon's object carries an
    /// Image, the name's a Text).
    bool Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) override;

private:
    void ShowBody();
    bool m_Claimed = false;
};

}  // namespace Vx
