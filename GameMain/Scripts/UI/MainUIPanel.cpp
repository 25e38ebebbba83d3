#include "GameMain/Scripts/UI/MainUIPanel.h"

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "Platform/Engine.h"
#include "Platform/EventSystem.h"

namespace Zolvex {

void MainUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    GameData::Instance().SaveGameData();
    m_ProcedureMenu = Platform::As<ProcedureMenu>(userData);
    if (m_ProcedureMenu) GameExtension::IsGame = false;
}

void MainUIPanel::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UGuiForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!m_ProcedureMenu || !GameEntry::Base) return;
    if (!GameEntry::Base->input().GetMouseButtonDown(0)) return;
    // A press on any widget of any screen is the widget's, never the start of a race.
    if (Platform::EventSystem* events = Platform::EventSystem::Current(); events && events->IsPointerOverGameObject()) return;
    GameExtension::IsGame = true;
    auto procedure = m_ProcedureMenu;
    procedure->StartGame();
}

void MainUIPanel::OnClose(bool isShutdown, const Platform::UserData& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    m_ProcedureMenu.reset();
}

}  // namespace Zolvex
