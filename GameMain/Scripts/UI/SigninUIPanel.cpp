#include "GameMain/Scripts/UI/SigninUIPanel.h"

#include "GameMain/Scripts/UI/UIWidgets.h"

namespace Zolvex {

void SigninUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    BindClick<SigninUIPanel>(*this, "BackButton", [](UGuiForm& screen) { screen.Close(); });
}

}  // namespace Zolvex
