#pragma once
// The loading screen: a one-second bar, then it asks the menu procedure every frame whether
// everything is in.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Platform {
class Image;
}

namespace Zolvex {

class ProcedureMenu;

class LoadingUIPanel : public UGuiForm {
public:
    void OnInit(const Platform::UserData& userData) override;
    void OnOpen(const Platform::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    /// Hands the screen to the menu procedure's LoadOver.
    void PlayeGame();

    Platform::Image* Loading = nullptr;
    float _float = 0.f;
    bool iSgame = false;
    std::shared_ptr<ProcedureMenu> m_ProcedureMenu;
};

}  // namespace Zolvex
