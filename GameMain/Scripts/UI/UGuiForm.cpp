#include "GameMain/Scripts/UI/UGuiForm.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "GameMain/Scripts/Sound/SoundExtension.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/DataTableManager.h"

namespace Zolvex {

void UGuiForm::SetMainFont(std::shared_ptr<Platform::Asset> mainFont) {
    if (!mainFont) return;
    s_MainFont = std::move(mainFont);
}

void UGuiForm::OnOpen(const Platform::UserData& userData) {
    UIFormLogic::OnOpen(userData);
    StopAllRoutines();
}

void UGuiForm::Close() { Close(true); }

void UGuiForm::Close(bool ignoreFade) {
    StopAllRoutines();
    if (GameEntry::UI) GameEntry::UI->CloseUIForm(this);
}

void UGuiForm::PlayUISound(int uiSoundId) { SoundExtension::PlayUISound(uiSoundId); }

int UGuiForm::TraceFormId() const {
    if (!GameEntry::DataTable) return 0;
    auto* table = GameEntry::DataTable->GetDataTable<DRUIPanel>();
    if (!table) return 0;
    for (const DRUIPanel* row : table->GetAllDataRows()) {
        if (AssetUtility::GetUIFormAsset(row->AssetName()) == UIFormAssetName()) return row->Id();
    }
    return 0;
}

}  // namespace Zolvex
