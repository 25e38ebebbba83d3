#include "GameMain/Scripts/Procedure/ProcedureLaunch.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Procedure/ProcedurePreload.h"
#include "Platform/Core/Resource.h"

namespace Zolvex {

void ProcedureLaunch::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!GameEntry::Resource) return;
    if (GameEntry::Resource->Mode() == Platform::ResourceMode::Editor) ChangeProcedure<ProcedurePreload>();
    else ChangeProcedure<ProcedureInitResources>();
}

void ProcedureInitResources::OnEnter() {
    ProcedureBase::OnEnter();
    m_InitResourcesComplete = false;
    // The procedure object lives as long as the procedure manager, which outlives the resources' callbacks.
    GameEntry::Resource->InitResources([this] { m_InitResourcesComplete = true; });
}

void ProcedureInitResources::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(elapseSeconds, realElapseSeconds);
    if (m_InitResourcesComplete) ChangeProcedure<ProcedurePreload>();
}

}  // namespace Zolvex
