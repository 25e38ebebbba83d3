/*
 * Lets the player flip three flags of the shared GameData and shows each as one of two pictures.
 * OnInit finds the widgets and binds the clicks, OnOpen draws the pictures from the flags, and
 * each toggle redraws only its own. The screen keeps no copy of the flags, so reopening it shows
 * whatever they hold by then.
 */
#include "GameMain/Scripts/UI/SetUIPanel.h"

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Sound/SoundExtension.h"
#include "GameMain/Scripts/UI/ScreenAds.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/UI/UIWidgets.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/Entity/VxAdParame.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Zolvex {

void SetUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    Music_ = FindWidgetObject(*this, "Music_");
    Voice_ = FindWidgetObject(*this, "Voice_");
    Shake_ = FindWidgetObject(*this, "Shake_");
    rectTransform = FindWidgetObject(*this, "rectTransform");
    BindClick<SetUIPanel>(*this, "Music_", &SetUIPanel::SetMusic);
    BindClick<SetUIPanel>(*this, "Voice_", &SetUIPanel::Setvoice);
    BindClick<SetUIPanel>(*this, "Shake_", &SetUIPanel::Setshake);
    BindClick<SetUIPanel>(*this, "BackButton", [](SetUIPanel& screen) {
        // The request passes a shared pointer to this screen as user data, so it goes out while
        // the screen is still open; Close then ends the screen without a fade.
        screen.returnMain();
        screen.Close();
    });
}

void SetUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    // Without its area the widget would land on the main canvas, over every screen.
    if (rectTransform) {
        Vx::VxAdParame parame(rectTransform->SelfRef(), 0.f, 0.f, -1.f, -1.f);
        Vx::VxUtils::showPrivacyWidget(parame);
    }
    ScreenAds::ShowBanner();
    ScreenAds::ShowCustomAds({4, 5, 6});
    ScreenAds::ShowInterstitialWhenOn("SetUIPanel");
    const GameData& data = GameData::Instance();
    ShowSwitch(Music_, data.IsMusic);
    ShowSwitch(Voice_, data.IsVoice);
    ShowSwitch(Shake_, data.IsShake);
}

void SetUIPanel::OnClose(bool isShutdown, const Platform::UserData& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (!isShutdown) ScreenAds::HideCustomAds({4, 5, 6});
}

void SetUIPanel::SetMusic() {
    GameData& data = GameData::Instance();
    data.IsMusic = !data.IsMusic;
    // The flag is already inverted here, so the test reads the new state: false before the click
    // becomes true and starts the music.
    if (data.IsMusic)
        SoundExtension::PlayMusic(kMusicId);
    else
        SoundExtension::StopMusic();
    ShowSwitch(Music_, data.IsMusic);
}

void SetUIPanel::Setvoice() {
    GameData& data = GameData::Instance();
    data.IsVoice = !data.IsVoice;
    ShowSwitch(Voice_, data.IsVoice);
}

void SetUIPanel::Setshake() {
    GameData& data = GameData::Instance();
    data.IsShake = !data.IsShake;
    ShowSwitch(Shake_, data.IsShake);
}

void SetUIPanel::returnMain() { UIExtension::OpenUIForm(UIFormId::MainUIPanel, shared_from_this()); }

void SetUIPanel::ShowSwitch(Platform::GameObject* toggle, bool on) {
    if (!toggle) return;
    Platform::Transform& t = toggle->transform();
    // Both pictures are reached by index, so fewer than two children would leave a lookup without
    // its picture; the switch then keeps its look while its flag still changes.
    if (t.childCount() < 2) {
        Platform::Log::Warn("settings switch '" + toggle->name() + "' needs an on and an off picture (children 0 and 1)",
                            Platform::LogSource::Game);
        return;
    }
    t.GetChild(0)->gameObject().SetActive(on);
    t.GetChild(1)->gameObject().SetActive(!on);
}

}  // namespace Zolvex
