#include "GameMain/Scripts/UI/SetUIPanel.h"

#include "GameMain/Scripts/UI/UIWidgets.h"

namespace Zolvex {

void SetUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    BindClick<SetUIPanel>(*this, "BackButton", [](UGuiForm& screen) { screen.Close(); });
}

}  // namespace Zolvex
