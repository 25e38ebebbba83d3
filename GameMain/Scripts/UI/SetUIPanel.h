#pragma once
// The settings screen: it opens over the main menu with its music, sound and vibration switches
// shown, and its back button closes it; the switches do not act.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Zolvex {

class SetUIPanel : public UGuiForm {
public:
    void OnInit(const Platform::UserData& userData) override;
};

}  // namespace Zolvex
