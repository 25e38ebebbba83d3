#include "GameMain/Scripts/UI/LoadingUIPanel.h"

#include "GameMain/Scripts/Procedure/ProcedureMenu.h"

namespace Zolvex {

void LoadingUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    iSgame = false;
    m_ProcedureMenu = Platform::As<ProcedureMenu>(userData);
    if (!m_ProcedureMenu) return;
    _float = 0.f;
}

void LoadingUIPanel::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UGuiForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!m_ProcedureMenu) return;
    _float += elapseSeconds;
    if (_float >= 1.f) {
        _float = 1.f;
        iSgame = true;
        PlayeGame();
    }
}

void LoadingUIPanel::PlayeGame() {
    // LoadOver may close this screen; keep the procedure alive through the call.
    auto procedure = m_ProcedureMenu;
    if (procedure) procedure->LoadOver(this);
}

}  // namespace Zolvex
