/*
 * Fills a bar from elapsed frame time and, once it is full, calls LoadOver on the menu procedure
 * received as user data in OnOpen. Without that procedure OnUpdate leaves the bar empty and hands
 * nothing over.
 */
#include "GameMain/Scripts/UI/LoadingUIPanel.h"

#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIWidgets.h"
#include "Platform/UI/Image.h"

namespace Zolvex {

void LoadingUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    Loading = FindWidget<Platform::Image>(*this, "LoadingBack/Loading");
}

void LoadingUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    if (Loading) Loading->SetFillAmount(0.f);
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
        // The clamp holds the timer at 1, so later updates take this branch again and repeat the
        // LoadOver call: 0.98 plus a 0.03 frame gives 1.01, stored as 1.
        _float = 1.f;
        if (Loading) Loading->SetFillAmount(1.f);
        iSgame = true;
        PlayeGame();
    } else if (Loading) {
        Loading->SetFillAmount(_float);
    }
}

void LoadingUIPanel::PlayeGame() {
    // LoadOver may close this screen; keep the procedure alive through the call.
    auto procedure = m_ProcedureMenu;
    if (procedure) procedure->LoadOver(this);
}

}  // namespace Zolvex
