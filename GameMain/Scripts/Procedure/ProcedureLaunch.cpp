#include "GameMain/Scripts/Procedure/ProcedureLaunch.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Procedure/ProcedurePreload.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/Entity/VxAdParame.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Zolvex {

namespace {

// Once the services are up: the sidebar widget, placed in "ParameMgr" (the main canvas when the
// scene has no such object).
void OnServicesReady() {
    Platform::Log::Info("组件初始化成功：开始展示广告！", Platform::LogSource::Game);
    Platform::GameObject* parameMgr = Platform::GameObject::Find("ParameMgr");
    Platform::Ref<Platform::GameObject> parent = parameMgr ? parameMgr->SelfRef() : nullptr;
    Vx::VxUtils::showSidebarWidget(Vx::VxAdParame(parent, 0.f, 0.f, 0.f, 0.f), [] {});
}

}  // namespace

void ProcedureLaunch::OnEnter() {
    ProcedureBase::OnEnter();
    Vx::VxUtils::LaunchAdCompent();
    Vx::VxUtils::showPrivacyPanel(false);
    Vx::VxUtils::registerServerInitEvent(OnServicesReady);
}

void ProcedureLaunch::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!GameEntry::Resource) return;
    if (GameEntry::Resource->Mode() == Platform::ResourceMode::Editor)
        ChangeProcedure<ProcedurePreload>();
    else
        ChangeProcedure<ProcedureInitResources>();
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
