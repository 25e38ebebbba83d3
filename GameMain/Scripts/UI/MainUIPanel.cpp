#include "GameMain/Scripts/UI/MainUIPanel.h"

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/ScreenAds.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/UI/UIWidgets.h"
#include "Platform/Core/Engine.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Zolvex {

void MainUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    Money_Text = FindWidget<Platform::Text>(*this, "Money_TextBox/Money_Text");
    Nitrogen_Text = FindWidget<Platform::Text>(*this, "Nitrogen_TextBox/Nitrogen_Text");
    Shield_Text = FindWidget<Platform::Text>(*this, "Shield_TextBox/Shield_Text");
    GamePass_Text = FindWidget<Platform::Text>(*this, "GamePass_Text");
    BindClick<MainUIPanel>(*this, "GarageButton", &MainUIPanel::OpenGarage);
    BindClick<MainUIPanel>(*this, "SigninButton", &MainUIPanel::OpenSignIn);
    BindClick<MainUIPanel>(*this, "SettingButton", &MainUIPanel::OpenSetting);
    BindClick<MainUIPanel>(*this, "AddGetButton", &MainUIPanel::OpenAddGet);
}

void MainUIPanel::ShowStocks() {
    GameData& data = GameData::Instance();
    if (Money_Text) Money_Text->SetText(std::to_string(data.Money));
    if (Nitrogen_Text) Nitrogen_Text->SetText(std::to_string(data.Nitrogen));
    if (Shield_Text) Shield_Text->SetText(std::to_string(data.Shield));
}

void MainUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    ScreenAds::ShowBanner();
    ScreenAds::ShowCustomAds({1, 2, 3});
    ScreenAds::ShowInterstitialWhenOn("MainUIPanel");
    GameData::Instance().SaveGameData();
    ShowStocks();
    if (GamePass_Text) GamePass_Text->SetText("关卡：" + std::to_string(GameData::Instance().Gamepass));
    m_ProcedureMenu = Platform::As<ProcedureMenu>(userData);
    if (m_ProcedureMenu) GameExtension::IsGame = false;
}

void MainUIPanel::OnReveal() {
    UGuiForm::OnReveal();
    ShowStocks();
}

void MainUIPanel::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UGuiForm::OnUpdate(elapseSeconds, realElapseSeconds);
    // Once a race has started the menu takes no further taps, though it stays on top until the
    // race screen arrives.
    if (!m_ProcedureMenu || !GameEntry::Base || RaceStarted()) return;
    if (!GameEntry::Base->Input().GetMouseButtonDown(0)) return;
    // A press on any widget of any screen is the widget's, never the start of a race; so is a
    // press or release of this frame on a widget that is gone by now (a popup's back button
    // closes its popup on the release).
    const Platform::EventSystem& events = GameEntry::Base->Events();
    if (events.IsPointerOverGameObject() || events.PressOrReleaseOnWidget()) return;
    // While the garage's replacement car is still loading there is no car to race with yet.
    auto procedure = m_ProcedureMenu;
    if (!procedure->CanStartGame()) return;
    GameExtension::IsGame = true;
    Vx::VxUtils::hideSidebarWidget();
    procedure->StartGame();
}

void MainUIPanel::OnClose(bool isShutdown, const Platform::UserData& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (!isShutdown) ScreenAds::HideCustomAds({1, 2, 3});
    m_ProcedureMenu.reset();
}

bool MainUIPanel::RaceStarted() const { return m_ProcedureMenu && GameExtension::IsGame; }

void MainUIPanel::OpenGarage() {
    if (!RaceStarted()) UIExtension::OpenUIForm(UIFormId::GarageUIPanel, m_ProcedureMenu);
}
void MainUIPanel::OpenSignIn() {
    if (!RaceStarted()) UIExtension::OpenUIForm(UIFormId::SigninUIPanel, shared_from_this());
}
void MainUIPanel::OpenSetting() {
    if (!RaceStarted()) UIExtension::OpenUIForm(UIFormId::SettingUIPanel, shared_from_this());
}
void MainUIPanel::OpenAddGet() {
    if (!RaceStarted()) UIExtension::OpenUIForm(UIFormId::AddGetUIPanel);
}

}  // namespace Zolvex
