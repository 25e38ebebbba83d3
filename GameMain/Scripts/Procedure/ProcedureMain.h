#pragma once
// The main procedure: shows the results; once the reward is taken it goes back through the
// scene change into a fresh menu procedure at the next level. A results screen that cannot
// open ends the race without a reward: logged, and back to the menu at the same level.

#include "GameMain/Scripts/Procedure/ProcedureBase.h"

namespace Zolvex {

class ProcedureMain : public ProcedureBase {
public:
    void OnEnter() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(bool isShutdown) override;

    /// The reward was taken: leaves at the next update and raises the level by one.
    void aaaa();

    bool isbool = false;

private:
    int m_OpenFailToken = 0;
};

}  // namespace Zolvex
