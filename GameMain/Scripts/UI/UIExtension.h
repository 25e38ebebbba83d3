#pragma once
// Opening, finding and closing screens by id through the screen table.

#include <optional>
#include <string>

#include "GameMain/Scripts/UI/UIFormId.h"
#include "Platform/Object.h"

namespace Zolvex {

class UGuiForm;

class UIExtension {
public:
    /// Opens the screen of row `uiFormId` into its group; nothing (no serial id) when the row
    /// is missing, or when a single-instance screen of that asset is open or loading.
    static std::optional<int> OpenUIForm(UIFormId uiFormId, Platform::UserData userData = {});
    static std::optional<int> OpenUIForm(int uiFormId, Platform::UserData userData = {});
    /// Whether the screen is open: in any group (empty name) or in the named group.
    static bool HasUIForm(UIFormId uiFormId, const std::string& uiGroupName = "");
    static bool HasUIForm(int uiFormId, const std::string& uiGroupName = "");
    /// The open screen, by the same rules; null when it is not open.
    static UGuiForm* GetUIForm(UIFormId uiFormId, const std::string& uiGroupName = "");
    static UGuiForm* GetUIForm(int uiFormId, const std::string& uiGroupName = "");
    /// Closes a screen.
    static void CloseUIForm(UGuiForm* uiForm);
};

}  // namespace Zolvex
