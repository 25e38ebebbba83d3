#pragma once
// The race results.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Zolvex {

class ProcedureMain;

class GameOverUIPanel : public UGuiForm {
public:
    void OnOpen(const Platform::UserData& userData) override;

    std::shared_ptr<ProcedureMain> m_ProcedureMain;
};

}  // namespace Zolvex
