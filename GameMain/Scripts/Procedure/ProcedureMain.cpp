/*
 * Keeps the results stage open through one flag, isbool. Entering sets it; aaaa() or a failed open
 * of this procedure's own screen clears it, and the next update then changes procedure. The screen
 * is opened with this object as user data, which is how the failure handler tells its own event
 * from another's.
 */
#include "GameMain/Scripts/Procedure/ProcedureMain.h"

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Procedure/ProcedureChangeScene.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/EventPool.h"
#include "Platform/Framework/UIManager.h"

namespace Zolvex {

void ProcedureMain::OnEnter() {
    ProcedureBase::OnEnter();
    isbool = true;
    // Subscribed before the screen is requested, so a failure reported from inside that call still
    // finds the handler.
    m_OpenFailToken = GameEntry::Event->Subscribe(
        Platform::OpenUIFormFailureEventArgs::EventId(), [this](Platform::Object*, const Platform::GameEventArgs& e) {
            auto& args = static_cast<const Platform::OpenUIFormFailureEventArgs&>(e);
            if (args.UserData.get() != this) return;
            Platform::Log::Error("the results screen '" + args.UIFormAssetName + "' cannot open (" + args.ErrorMessage +
                                     "); the race ends without a reward, back to the menu",
                                 Platform::LogSource::Game);
            isbool = false;
        });
    UIExtension::OpenUIForm(UIFormId::GameOverUIPanel, shared_from_this());
}

void ProcedureMain::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!isbool) ChangeProcedure<ProcedureChangeScene>();
}

void ProcedureMain::OnLeave(bool isShutdown) {
    if (GameEntry::Event) GameEntry::Event->Unsubscribe(Platform::OpenUIFormFailureEventArgs::EventId(), m_OpenFailToken);
    ProcedureBase::OnLeave(isShutdown);
}

void ProcedureMain::aaaa() {
    isbool = false;
    GameData& data = GameData::Instance();
    // Raised before the procedure changes, so the next menu picks its track from the new level.
    data.Gamepass = SaturatingAdd(data.Gamepass, 1);
}

}  // namespace Zolvex
