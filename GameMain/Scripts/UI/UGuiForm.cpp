/*
 * Gives screens their common base: a canvas with its own sorting, a group whose alpha fades, and
 * the opening and closing steps. OnInit must run first, as it sets up the components that later
 * calls reach through checked references. Opening and resuming start a fade in, and closing goes
 * to GameEntry::UI either at once or after a fade out. Fades run as routines of the form, and
 * FadeIn and Close stop its running routines before starting their own.
 */
#include "GameMain/Scripts/UI/UGuiForm.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "GameMain/Scripts/Sound/SoundExtension.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

namespace Zolvex {

namespace {
template <class T>
T* GetOrAdd(Platform::GameObject& object) {
    if (T* existing = object.GetComponent<T>()) return existing;
    return object.AddComponent<T>();
}
}  // namespace

void UGuiForm::SetMainFont(std::shared_ptr<Platform::Asset> mainFont) {
    if (!mainFont) return;
    s_MainFont = std::move(mainFont);
}

int UGuiForm::Depth() const {
    Platform::Canvas* canvas = m_CachedCanvas.Get();
    return canvas ? canvas->sortingOrder() : 0;
}

void UGuiForm::OnInit(const Platform::UserData& userData) {
    UIFormLogic::OnInit(userData);
    Platform::GameObject& object = gameObject();

    auto* canvas = GetOrAdd<Platform::Canvas>(object);
    canvas->SetOverrideSorting(true);
    // Kept as the screen's own offset, which OnDepthChanged adds to the depth it is given.
    m_OriginalDepth = canvas->sortingOrder();
    m_CachedCanvas = canvas->SelfRef<Platform::Canvas>();

    m_CanvasGroup = GetOrAdd<Platform::CanvasGroup>(object)->SelfRef<Platform::CanvasGroup>();
    GetOrAdd<Platform::RectTransform>(object)->StretchToParent();
    GetOrAdd<Platform::GraphicRaycaster>(object);

    if (s_MainFont) {
        for (Platform::Text* text : object.GetComponentsInChildren<Platform::Text>(true)) text->SetFont(s_MainFont->Name());
    }
}

void UGuiForm::OnOpen(const Platform::UserData& userData) {
    UIFormLogic::OnOpen(userData);
    FadeIn();
}

void UGuiForm::OnResume() {
    UIFormLogic::OnResume();
    FadeIn();
}

void UGuiForm::FadeIn() {
    Platform::CanvasGroup* group = m_CanvasGroup.Get();
    if (group) group->SetAlpha(0.f);
    // A fade out still under way would pull the alpha down again and then close the form; stopping
    // it lets the form stay.
    StopAllRoutines();
    StartRoutine(UIExtension::FadeToAlpha(group, 1.f, FadeTime));
}

void UGuiForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
    int oldDepth = Depth();
    UIFormLogic::OnDepthChanged(uiGroupDepth, depthInUIGroup);
    // Moves the canvases by one difference so their order among themselves stays: group 2, depth
    // 0, original 5 and old 5 give 20000, taking a nested canvas from 7 to 20007.
    int deltaDepth = 10000 * uiGroupDepth + DepthFactor * depthInUIGroup - oldDepth + m_OriginalDepth;
    m_CachedCanvasContainer = gameObject().GetComponentsInChildren<Platform::Canvas>(true);
    for (Platform::Canvas* canvas : m_CachedCanvasContainer) canvas->SetSortingOrder(canvas->sortingOrder() + deltaDepth);
    // The raw pointers are dropped at once, as a canvas may be destroyed before the next depth
    // change.
    m_CachedCanvasContainer.clear();
}

void UGuiForm::Close() { Close(true); }

void UGuiForm::Close(bool ignoreFade) {
    StopAllRoutines();
    if (ignoreFade) {
        if (GameEntry::UI) GameEntry::UI->CloseUIForm(this);
        return;
    }
    StartRoutine(CloseAfterFade(FadeTime));
}

Platform::Routine UGuiForm::CloseAfterFade(float duration) {
    co_await UIExtension::FadeToAlpha(m_CanvasGroup.Get(), 0.f, duration);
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

// The name is taken by value so that the routine owns its text, even if the caller's string is
// gone while it runs.
Platform::Routine UGuiForm::startime(std::string name) {
    UIExtension::OpoUIPanel(&transform(), name);
    co_await Platform::WaitForSeconds{1.f};
    UIExtension::CLUIPanel();
}

}  // namespace Zolvex
