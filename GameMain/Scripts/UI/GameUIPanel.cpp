#include "GameMain/Scripts/UI/GameUIPanel.h"

#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"

namespace Zolvex {

void GameUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    GameExtension::GameOver = false;
    m_ProcedureMenu = Platform::As<ProcedureMenu>(userData);
}

}  // namespace Zolvex
