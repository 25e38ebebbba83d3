#pragma once
// The daily sign-in screen: it opens over the main menu with its seven days shown, and its back
// button closes it; claims do not act.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Zolvex {

class SigninUIPanel : public UGuiForm {
public:
    void OnInit(const Platform::UserData& userData) override;
};

}  // namespace Zolvex
