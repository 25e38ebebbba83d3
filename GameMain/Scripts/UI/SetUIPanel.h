#pragma once
// The settings: the music, sound and vibration switches (their logic comes with the settings work). For now the screen opens over the main menu and its
// button closes it again.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Zolvex {

class SetUIPanel : public UGuiForm {
public:
    void OnInit(const Platform::UserData& userData) override;
};

}  // namespace Zolvex
