#include "GameMain/Scripts/UI/GameOverUIPanel.h"

#include "GameMain/Scripts/Procedure/ProcedureMain.h"

namespace Zolvex {

void GameOverUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    m_ProcedureMain = Platform::As<ProcedureMain>(userData);
}

}  // namespace Zolvex
