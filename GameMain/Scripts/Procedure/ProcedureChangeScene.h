#pragma once
// The reset step between races: stops the sounds, restarts the music, hides every entity and
// restores the normal game speed; then the menu procedure begins.

#include "GameMain/Scripts/Procedure/ProcedureBase.h"

namespace Zolvex {

class ProcedureChangeScene : public ProcedureBase {
public:
    void OnEnter() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace Zolvex
