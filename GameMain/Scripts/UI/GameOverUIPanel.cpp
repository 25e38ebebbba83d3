/*
 * Shows the player's finishing place with a randomly drawn coin reward and pays it once per
 * opening, plain or doubled. OnOpen clears m_Collected and both ways of paying set it, so the
 * first one to pay shuts out the other. Both also call aaaa on the procedure that OnOpen took from
 * its user data; without that procedure the two buttons do nothing.
 */
#include "GameMain/Scripts/UI/GameOverUIPanel.h"

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureMain.h"
#include "GameMain/Scripts/UI/ScreenAds.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/UI/UIWidgets.h"
#include "Platform/Core/Engine.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/VxGameAnalytics.h"

namespace Zolvex {

// Row place - 1 holds the bounds, so place 3 draws from {70, 80}. The range check comes before the
// indexing, and a refused place leaves `money` untouched.
bool GameOverUIPanel::DrawReward(int place, int& money) {
    static constexpr int kRanges[6][2] = {{100, 120}, {80, 100}, {70, 80}, {50, 60}, {30, 40}, {20, 30}};
    if (place < 1 || place > 6) return false;
    money = GameEntry::Base->Random().Range(kRanges[place - 1][0], kRanges[place - 1][1]);
    return true;
}

void GameOverUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    if (Platform::GameObject* places = FindWidgetObject(*this, "Ranking")) {
        for (auto& child : places->transform().Children()) Ranking.push_back(child.get());
    }
    text = FindWidget<Platform::Text>(*this, "text");
    BindClick<GameOverUIPanel>(*this, "GetButton", &GameOverUIPanel::GatMain);
    BindClick<GameOverUIPanel>(*this, "DoubleButton", &GameOverUIPanel::Double_Get);
}

void GameOverUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    ScreenAds::ShowCustomAds({13, 14, 15});
    ScreenAds::ShowBanner();
    Vx::VxGameAnalytics::GameWin(GameData::Instance().Gamepass, true, "");
    m_Collected = false;
    m_ProcedureMain = Platform::As<ProcedureMain>(userData);
    // Without the procedure the place marks and the coin text are left as they were, and both
    // collect buttons stay inert.
    if (!m_ProcedureMain) return;
    int place = GameExtension::Ranking;
    // Child i stands for place i + 1: for place 2 only the child at index 1 is shown.
    for (size_t i = 0; i < Ranking.size(); ++i) Ranking[i]->SetActive(static_cast<int>(i) + 1 == place);
    DrawReward(place, Money);
    if (text) text->SetText(std::to_string(Money));
}

void GameOverUIPanel::OnClose(bool isShutdown, const Platform::UserData& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (!isShutdown) ScreenAds::HideCustomAds({13, 14, 15});
}

void GameOverUIPanel::GatMain() {
    if (!m_ProcedureMain || m_Collected) return;
    // Set before anything is paid, so a second click or a late video result finds the reward
    // already taken.
    m_Collected = true;
    // The local copy keeps the procedure alive for the whole call, even if the member changes
    // meanwhile.
    auto procedure = m_ProcedureMain;
    if (procedure) procedure->aaaa();
    GameData::Instance().Money = SaturatingAdd(GameData::Instance().Money, Money);
    Close();
}

void GameOverUIPanel::Double_Get() {
    // m_Collected is only read here, not set: the plain button keeps working while the video is
    // pending, and a failed video can be tried again.
    if (!m_ProcedureMain || m_Collected) return;
    // The host may answer some frames later, when the player may have collected the plain
    // reward meanwhile: the doubled one is then not paid on top of it.
    ScreenAds::ShowRewardVideo(
        [self = SelfRef<GameOverUIPanel>()] {
            if (GameOverUIPanel* screen = self.Get(); screen && !screen->m_Collected) screen->OnDoubleSuccess();
        },
        [self = SelfRef<GameOverUIPanel>()](const std::string& reason) {
            if (GameOverUIPanel* screen = self.Get(); screen && !screen->m_Collected) screen->OnDoubleFail(reason);
        });
}

void GameOverUIPanel::OnDoubleSuccess() {
    m_Collected = true;
    // The doubling is done in 64 bits, so it cannot overflow an int: a reward of 110 pays 220.
    GameData::Instance().Money = SaturatingAdd(GameData::Instance().Money, 2 * int64_t{Money});
    Close();
    // OnClose leaves m_ProcedureMain in place, so it can still be read after Close.
    auto procedure = m_ProcedureMain;
    if (procedure) procedure->aaaa();
    UIExtension::ShowToast(*this, "yhqjl");
}

void GameOverUIPanel::OnDoubleFail(const std::string& message) { UIExtension::ShowToast(*this, "shibai"); }

}  // namespace Zolvex
