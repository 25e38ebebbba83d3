#pragma once
// Screen ids; each is also the id of the screen's row in the "UIPanel" table.

#include <cstdint>

namespace Zolvex {

enum class UIFormId : uint8_t {
    Undefined = 0,
    LoadingUIPanel = 100,
    MainUIPanel = 101,
    SettingUIPanel = 102,
    GameUIPanel = 103,
    SigninUIPanel = 104,
    GarageUIPanel = 105,
    GameOverUIPanel = 106,
    AddGetUIPanel = 107,
};

}  // namespace Zolvex
