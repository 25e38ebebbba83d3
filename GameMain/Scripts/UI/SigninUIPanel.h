#pragma once
// The daily sign-in (its claims come with the sign-in work). For now the screen opens over the main menu and its
// button closes it again.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Zolvex {

class SigninUIPanel : public UGuiForm {
public:
    void OnInit(const Platform::UserData& userData) override;
};

}  // namespace Zolvex
