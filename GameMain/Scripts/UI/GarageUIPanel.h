#pragma once
// The garage (browsing, buying and equipping come with the garage work). For now the screen opens over the main menu and its
// button closes it again.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Zolvex {

class GarageUIPanel : public UGuiForm {
public:
    void OnInit(const Platform::UserData& userData) override;
};

}  // namespace Zolvex
