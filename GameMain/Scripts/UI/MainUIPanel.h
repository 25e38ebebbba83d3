#pragma once
// The main menu: the main save point of the progress; it shows coins, nitro, shields and the
// level, opens the garage, sign-in, settings and reward popup, and a tap where no widget lies
// starts the race.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Platform {
class Text;
}

namespace Zolvex {

class ProcedureMenu;

class MainUIPanel : public UGuiForm {
public:
    void OnInit(const Platform::UserData& userData) override;
    void OnOpen(const Platform::UserData& userData) override;
    void OnReveal() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnClose(bool isShutdown, const Platform::UserData& userData) override;

    void OpenGarage();
    void OpenSignIn();
    void OpenSetting();
    void OpenAddGet();

    Platform::Text* Money_Text = nullptr;
    Platform::Text* Nitrogen_Text = nullptr;
    Platform::Text* Shield_Text = nullptr;
    Platform::Text* GamePass_Text = nullptr;
    std::shared_ptr<ProcedureMenu> m_ProcedureMenu;

private:
    void ShowStocks();
    /// Whether a race has started from this menu: its taps and buttons are then ignored.
    bool RaceStarted() const;
};

}  // namespace Zolvex
