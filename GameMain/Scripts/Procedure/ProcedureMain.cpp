#include "GameMain/Scripts/Procedure/ProcedureMain.h"

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Procedure/ProcedureChangeScene.h"
#include "GameMain/Scripts/UI/UIExtension.h"

namespace Zolvex {

void ProcedureMain::OnEnter() {
    ProcedureBase::OnEnter();
    isbool = true;
    UIExtension::OpenUIForm(UIFormId::GameOverUIPanel, shared_from_this());
}

void ProcedureMain::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!isbool) ChangeProcedure<ProcedureChangeScene>();
}

void ProcedureMain::aaaa() {
    isbool = false;
    GameData& data = GameData::Instance();
    data.Gamepass = SaturatingAdd(data.Gamepass, 1);
}

}  // namespace Zolvex
