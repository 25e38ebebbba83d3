/*
 * Lets the player choose one of three rewards and pays it for a rewarded video. The arrows move a
 * counter, and its remainder by three picks both the child shown and the reward paid, so the
 * children under "AddGat" must stand in the order coins, shields, nitro. Watching ends in one of
 * two callbacks, which look the popup up again before touching it. A payout goes straight into the
 * shared GameData.
 */
#include "GameMain/Scripts/UI/AddGetUIPanel.h"

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/UI/ScreenAds.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/UI/UIWidgets.h"
#include "Platform/Core/Log.h"
#include "Platform/UI/Button.h"

namespace Zolvex {

void AddGetUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    if (Platform::GameObject* items = FindWidgetObject(*this, "AddGat")) {
        for (auto& child : items->transform().Children()) AddGat.push_back(child.get());
    }
    BindClick<AddGetUIPanel>(*this, "LeftButton", [](AddGetUIPanel& p) { p._But(false); });
    BindClick<AddGetUIPanel>(*this, "RightButton", [](AddGetUIPanel& p) { p._But(true); });
    BindClick<AddGetUIPanel>(*this, "WatchButton", &AddGetUIPanel::Add_But);
    BindClick<AddGetUIPanel>(*this, "ReturnButton", &AddGetUIPanel::returnMain);
}

// Child i is shown when i equals the selection. Selection stays within 0 to 2, so a fourth child
// would be hidden at every call.
void AddGetUIPanel::ShowSelection() {
    for (size_t i = 0; i < AddGat.size(); ++i) AddGat[i]->SetActive(static_cast<int>(i) == Selection());
}

void AddGetUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    ScreenAds::ShowBanner();
    // 9999 is a multiple of 3, so each opening starts on coins. One step left gives 9998, whose
    // remainder 2 is nitro.
    But_int = 9999;
    ShowSelection();
}

void AddGetUIPanel::_But(bool IsBool) {
    But_int += IsBool ? 1 : -1;
    ShowSelection();
}

void AddGetUIPanel::Add_But() {
    // The reward follows the selection shown when the video's result arrives.
    ScreenAds::ShowRewardVideo(
        [self = SelfRef<AddGetUIPanel>()] {
            // The result may come after the popup is gone; the reference then yields null and
            // nothing is paid.
            if (AddGetUIPanel* popup = self.Get()) popup->OnRewardSuccess();
        },
        [self = SelfRef<AddGetUIPanel>()](const std::string& reason) {
            if (AddGetUIPanel* popup = self.Get()) popup->OnRewardFail(reason);
        });
}

void AddGetUIPanel::OnRewardSuccess() {
    GameData& data = GameData::Instance();
    switch (Selection()) {
        case 2:
            data.Nitrogen = SaturatingAdd(data.Nitrogen, 2);
            Platform::Log::Info("加氮气", Platform::LogSource::Game);
            break;
        case 1:
            data.Shield = SaturatingAdd(data.Shield, 2);
            Platform::Log::Info("加护盾", Platform::LogSource::Game);
            break;
        // Selection can only be 0 here, which is coins.
        default:
            data.Money = SaturatingAdd(data.Money, 200);
            Platform::Log::Info("加金币", Platform::LogSource::Game);
            break;
    }
    UIExtension::ShowToast(*this, "yhqjl");
}

void AddGetUIPanel::OnRewardFail(const std::string& message) { UIExtension::ShowToast(*this, "shibai"); }

void AddGetUIPanel::returnMain() {
    UIExtension::OpenUIForm(UIFormId::MainUIPanel, shared_from_this());
    // The popup goes too: the main menu it came from is still open beneath it (and is not
    // opened twice), so without this the back button would leave the player on the popup.
    Close();
}

}  // namespace Zolvex
