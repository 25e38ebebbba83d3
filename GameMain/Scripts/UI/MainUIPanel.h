#pragma once
// The main menu: the main save point of the progress; a tap starts the race.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Zolvex {

class ProcedureMenu;

class MainUIPanel : public UGuiForm {
public:
    void OnOpen(const Platform::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnClose(bool isShutdown, const Platform::UserData& userData) override;

    std::shared_ptr<ProcedureMenu> m_ProcedureMenu;
};

}  // namespace Zolvex
