#pragma once
// The first procedure: brings the publisher services up (with the privacy panel and, once they
// are ready, the sidebar widget), then hands over to the resource set-up the resource mode needs.

#include "GameMain/Scripts/Procedure/ProcedureBase.h"

namespace Zolvex {

class ProcedureLaunch : public ProcedureBase {
public:
    void OnEnter() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

/// Package resource mode: initialises the resources, then goes on to the preload.
class ProcedureInitResources : public ProcedureBase {
public:
    void OnEnter() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    bool m_InitResourcesComplete = false;
};

}  // namespace Zolvex
