#pragma once
// The reward popup: pick coins, shields or nitro with the arrows and receive it for a rewarded
// video; back returns to the main menu.

#include <vector>

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Platform {
class GameObject;
}

namespace Zolvex {

class AddGetUIPanel : public UGuiForm {
public:
    void OnInit(const Platform::UserData& userData) override;
    void OnOpen(const Platform::UserData& userData) override;

    /// The arrows: the next (true) or previous (false) reward.
    void _But(bool IsBool);
    /// Watch the video for the selected reward.
    void Add_But();
    /// The video paid out: the selected reward is added.
    void OnRewardSuccess();
    /// The video did not complete.
    void OnRewardFail(const std::string& message);
    /// Back to the main menu.
    void returnMain();

    /// 0 coins, 1 shields, 2 nitro.
    int Selection() const { return ((But_int % 3) + 3) % 3; }

    std::vector<Platform::GameObject*> AddGat;
    int But_int = 9999;

private:
    void ShowSelection();
};

}  // namespace Zolvex
