#pragma once
// The race results: the player's place, the coin reward drawn for it, and collecting it plain
// or doubled by a rewarded video; either way the game goes on to the next level.

#include <vector>

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Platform {
class Text;
class GameObject;
}  // namespace Platform

namespace Zolvex {

class ProcedureMain;

class GameOverUIPanel : public UGuiForm {
public:
    void OnInit(const Platform::UserData& userData) override;
    void OnOpen(const Platform::UserData& userData) override;
    /// Hides the results' template ads.
    void OnClose(bool isShutdown, const Platform::UserData& userData) override;

    /// Collect: the level goes up, the coins are added, the screen closes.
    void GatMain();
    /// Collect doubled: offers a rewarded video (see the two actions below). A result that
    /// arrives once the reward was collected plainly pays nothing more.
    void Double_Get();
    /// The video paid out: twice the coins, the screen closes, the level goes up, "yhqjl".
    void OnDoubleSuccess();
    /// The video did not complete: "shibai"; the screen stays and both buttons still work.
    void OnDoubleFail(const std::string& message);

    /// The coin reward for a place (1..6): a random whole number in the place's range; other
    /// places draw nothing (answer false).
    static bool DrawReward(int place, int& money);

    std::vector<Platform::GameObject*> Ranking;
    Platform::Text* text = nullptr;
    int Money = 0;
    std::shared_ptr<ProcedureMain> m_ProcedureMain;
    /// Set once this opening's reward was paid, plain or doubled.
    bool m_Collected = false;
};

}  // namespace Zolvex
