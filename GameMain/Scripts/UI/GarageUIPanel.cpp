#include "GameMain/Scripts/UI/GarageUIPanel.h"

#include "GameMain/Scripts/UI/UIWidgets.h"

namespace Zolvex {

void GarageUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    BindClick<GarageUIPanel>(*this, "CloseButton", [](UGuiForm& screen) { screen.Close(); });
}

}  // namespace Zolvex
