#include "GameMain/Scripts/UI/UIExtension.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "GameMain/Scripts/UI/UGuiForm.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/DataTableManager.h"
#include "Platform/UIManager.h"

namespace Zolvex {

namespace {
const DRUIPanel* FindRow(int id) {
    if (!GameEntry::DataTable) return nullptr;
    auto* table = GameEntry::DataTable->GetDataTable<DRUIPanel>();
    return table ? table->GetDataRow(id) : nullptr;
}
}  // namespace

std::optional<int> UIExtension::OpenUIForm(UIFormId uiFormId, Platform::UserData userData) {
    return OpenUIForm(static_cast<int>(uiFormId), std::move(userData));
}

std::optional<int> UIExtension::OpenUIForm(int uiFormId, Platform::UserData userData) {
    const DRUIPanel* row = FindRow(uiFormId);
    if (!row || !GameEntry::UI) return std::nullopt;
    std::string asset = AssetUtility::GetUIFormAsset(row->AssetName());
    if (!row->AllowMultiInstance()) {
        if (GameEntry::UI->IsLoadingUIForm(asset) || GameEntry::UI->HasUIForm(asset)) return std::nullopt;
    }
    return GameEntry::UI->OpenUIForm(asset, row->UIGroupName(), 50, row->PauseCoveredUIForm(), std::move(userData));
}

bool UIExtension::HasUIForm(UIFormId uiFormId, const std::string& uiGroupName) {
    return HasUIForm(static_cast<int>(uiFormId), uiGroupName);
}

bool UIExtension::HasUIForm(int uiFormId, const std::string& uiGroupName) { return GetUIForm(uiFormId, uiGroupName) != nullptr; }

UGuiForm* UIExtension::GetUIForm(UIFormId uiFormId, const std::string& uiGroupName) {
    return GetUIForm(static_cast<int>(uiFormId), uiGroupName);
}

UGuiForm* UIExtension::GetUIForm(int uiFormId, const std::string& uiGroupName) {
    const DRUIPanel* row = FindRow(uiFormId);
    if (!row || !GameEntry::UI) return nullptr;
    std::string asset = AssetUtility::GetUIFormAsset(row->AssetName());
    if (uiGroupName.empty()) return dynamic_cast<UGuiForm*>(GameEntry::UI->GetUIForm(asset));
    Platform::UIGroup* group = GameEntry::UI->GetUIGroup(uiGroupName);
    return group ? dynamic_cast<UGuiForm*>(group->GetUIForm(asset)) : nullptr;
}

void UIExtension::CloseUIForm(UGuiForm* uiForm) {
    if (uiForm && GameEntry::UI) GameEntry::UI->CloseUIForm(uiForm);
}

}  // namespace Zolvex
