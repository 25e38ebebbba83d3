/*
 * Keeps the race HUD in step with the race and handles the nitro button. Each update reads the
 * player car and the map through the menu procedure handed over at opening; without that procedure
 * the opening texts stay and the button does nothing. The nitro stock lives in GameData, and the
 * code here shows it again after each change it makes. An empty stock stops time for a rewarded
 * video, and each of the video's outcomes must set the time scale back to 1, or the race would
 * stay frozen.
 */
#include "GameMain/Scripts/UI/GameUIPanel.h"

#include <cmath>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/ScreenAds.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/UI/UIWidgets.h"
#include "Platform/Core/Engine.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace Zolvex {

void GameUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    Rank_Text = FindWidget<Platform::Text>(*this, "Rank_Text");
    Speed_Text = FindWidget<Platform::Text>(*this, "Speed_Text");
    GamePass_Text = FindWidget<Platform::Text>(*this, "GamePass_Text");
    Nitrogen_Text = FindWidget<Platform::Text>(*this, "SpeedUpButton/Nitrogen_Text");
    Nitrogen = FindWidgetObject(*this, "SpeedUpButton/Nitrogen");
    Speed_image = FindWidget<Platform::Image>(*this, "Speed_imageBack/Speed_image");
    MapCourse = FindWidget<Platform::Image>(*this, "MapCourseBack/MapCourse");
    BindClick<GameUIPanel>(*this, "SpeedUpButton", &GameUIPanel::SpeedUp);
}

void GameUIPanel::ShowStock(int stock) {
    // The Nitrogen object and the number exclude each other: at stock 0 the object shows and the
    // number is hidden, at any other stock the reverse.
    if (Nitrogen) Nitrogen->SetActive(stock == 0);
    if (Nitrogen_Text) {
        Nitrogen_Text->gameObject().SetActive(stock != 0);
        Nitrogen_Text->SetText(std::to_string(stock));
    }
}

void GameUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    ScreenAds::ShowBanner();
    ScreenAds::ShowCustomAds({10, 11, 12});
    GameExtension::GameOver = false;
    // Rank 0 and speed 0 are placeholders until the first update that finds a car.
    if (Rank_Text) Rank_Text->SetText(RankLabel(0));
    if (GamePass_Text) GamePass_Text->SetText("关卡：" + std::to_string(GameData::Instance().Gamepass));
    ShowStock(GameData::Instance().Nitrogen);
    if (Speed_Text) Speed_Text->SetText(SpeedLabel(0));
    m_ProcedureMenu = Platform::As<ProcedureMenu>(userData);
}

std::string GameUIPanel::RankLabel(int rank) { return "第 " + std::to_string(rank) + " 名"; }

std::string GameUIPanel::SpeedLabel(int speed) { return std::to_string(speed) + " km/h"; }

void GameUIPanel::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UGuiForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!m_ProcedureMenu) return;
    PlayerCarMove* car = m_ProcedureMenu->_playerCarMove.Get();
    MapLogic* map = m_ProcedureMenu->_map.Get();
    // While there is no car the HUD keeps its last values. The map is checked separately below,
    // because only the progress bar needs it.
    if (!car) return;
    if (Rank_Text) Rank_Text->SetText(RankLabel(car->Car_Ranking));
    // The speed is cut to a whole number before it is multiplied, so the display moves in steps of
    // 4: 45.7 becomes 45 and shows "180 km/h".
    if (Speed_Text) Speed_Text->SetText(SpeedLabel(static_cast<int>(std::trunc(car->Speed)) * 4));
    // The length is the divisor, so a map whose length is still 0 leaves the bar alone. A car 150
    // into a track of 600 fills a quarter.
    if (MapCourse && map && map->totalDistance > 0.f) MapCourse->SetFillAmount(car->_CartotalDistance / map->totalDistance);
    // The bar is the share of the car's own top speed, which must be known and above 0 to divide
    // by.
    if (Speed_image && car->myCarData && car->myCarData->m_MaxSpeed > 0.f) {
        Speed_image->SetFillAmount(car->Speed / car->myCarData->m_MaxSpeed);
    }
}

void GameUIPanel::OnClose(bool isShutdown, const Platform::UserData& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (!isShutdown) ScreenAds::HideCustomAds({10, 11, 12});
}

void GameUIPanel::SpeedUp() {
    if (!m_ProcedureMenu) return;
    PlayerCarMove* car = m_ProcedureMenu->_playerCarMove.Get();
    // A press during a running boost is ignored, so it costs no nitro and starts no video.
    if (car && car->IsSpeedUp) return;
    GameData& data = GameData::Instance();
    if (data.Nitrogen > 0) {
        data.Nitrogen -= 1;
        // Shown at once, because OnUpdate does not refresh the stock.
        ShowStock(data.Nitrogen);
        m_ProcedureMenu->SpeedUp();
        return;
    }
    // No nitro left: the race freezes while a rewarded video is offered; the video ends in one
    // of the two actions below. Should the HUD be gone by then, the race still runs again.
    GameEntry::Base->Time().SetTimeScale(0.f);
    ScreenAds::ShowRewardVideo(
        [self = SelfRef<GameUIPanel>()] {
            // The HUD restores the time scale itself when it still exists. Otherwise the callback
            // does it, provided the base component is still there.
            if (GameUIPanel* hud = self.Get())
                hud->OnRewardVideoSuccess();
            else if (GameEntry::Base)
                GameEntry::Base->Time().SetTimeScale(1.f);
        },
        [self = SelfRef<GameUIPanel>()](const std::string& reason) {
            if (GameUIPanel* hud = self.Get())
                hud->OnRewardVideoFail(reason);
            else if (GameEntry::Base)
                GameEntry::Base->Time().SetTimeScale(1.f);
        });
}

void GameUIPanel::OnRewardVideoSuccess() {
    GameData& data = GameData::Instance();
    // The refill sets the stock instead of adding to it. One of the two is spent on the boost
    // started below, so the HUD shows 1.
    data.Nitrogen = 2;
    data.Nitrogen -= 1;
    ShowStock(data.Nitrogen);
    if (m_ProcedureMenu) m_ProcedureMenu->SpeedUp();
    GameEntry::Base->Time().SetTimeScale(1.f);
    StartRoutine(startime("yhqjl"));
}

void GameUIPanel::OnRewardVideoFail(const std::string& message) {
    // Time runs again but SpeedUp is not called, and the stock stays as it was.
    GameEntry::Base->Time().SetTimeScale(1.f);
    StartRoutine(startime("shibai"));
}

}  // namespace Zolvex
