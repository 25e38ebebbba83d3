/*
 * Clears what the previous scene left running, then moves on to ProcedureMenu at the first update;
 * OnEnter does the whole cleanup, so nothing is waited for.
 */
#include "GameMain/Scripts/Procedure/ProcedureChangeScene.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/Sound/SoundExtension.h"
#include "Platform/Core/Engine.h"
#include "Platform/Framework/EntityManager.h"
#include "Platform/Framework/SoundManager.h"

namespace Zolvex {

void ProcedureChangeScene::OnEnter() {
    ProcedureBase::OnEnter();
    // Both stops come before PlayMusic, as they would otherwise end the music just requested.
    GameEntry::Sound->StopAllLoadingSounds();
    GameEntry::Sound->StopAllLoadedSounds();
    SoundExtension::PlayMusic(10000);
    GameEntry::Entity->HideAllLoadingEntities();
    GameEntry::Entity->HideAllLoadedEntities();
    GameEntry::Base->Time().SetTimeScale(1.f);
}

void ProcedureChangeScene::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(elapseSeconds, realElapseSeconds);
    ChangeProcedure<ProcedureMenu>();
}

}  // namespace Zolvex
