#pragma once
// The race HUD.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Zolvex {

class ProcedureMenu;

class GameUIPanel : public UGuiForm {
public:
    void OnOpen(const Platform::UserData& userData) override;

    std::shared_ptr<ProcedureMenu> m_ProcedureMenu;
};

}  // namespace Zolvex
