/*
 * Turns a screen id into its table row and the row into an asset path, which is the key for both
 * opening and finding a screen. It also builds the frame-stepped routines behind fades and
 * sliders, and keeps one popup object that later toasts reuse with a new parent and picture.
 * Animated widgets and the popup are held through Ref and fetched again before use, since they can
 * be destroyed between frames or during a load.
 */
#include "GameMain/Scripts/UI/UIExtension.h"

#include <algorithm>

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "GameMain/Scripts/UI/UGuiForm.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Framework/UIManager.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Texture.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Slider.h"

namespace Zolvex {

namespace {
// A missing table manager, table or row all end as null, so callers need a single check.
const DRUIPanel* FindRow(int id) {
    if (!GameEntry::DataTable) return nullptr;
    auto* table = GameEntry::DataTable->GetDataTable<DRUIPanel>();
    return table ? table->GetDataRow(id) : nullptr;
}

long long FrameCount() {
    Platform::Engine* engine = Platform::Engine::Current();
    return engine ? engine->Time().FrameCount() : 0;
}

// Gives 0 without an engine, which leaves an animated value where it stands.
float ScaledFrameTime() {
    Platform::Engine* engine = Platform::Engine::Current();
    return engine ? engine->Time().DeltaTime() : 0.f;
}

// Moves a value from where it stands at the first step to `to` over `duration` seconds of
// game time. A routine started during a frame also meets that frame's end-of-frame pass; it
// waits one more so the value advances once per frame, never twice in its first frame.
template <class T, class Get, class Set>
Platform::Routine AnimateValue(Platform::Ref<T> target, float to, float duration, Get get, Set set) {
    // A null widget passed to FadeToAlpha or SmoothValue arrives here as an empty Ref and ends the
    // routine before its value is read.
    if (!target) co_return;
    float time = 0.f;
    float from = get(*target);
    // Fetched again on each pass, because the target may be destroyed during the wait below.
    while (T* current = target.Get()) {
        // Tested before the division, so `duration` is above 0 there; the negated form also sends
        // a NaN duration down this branch. Setting `to` itself leaves no rounding error.
        if (!(duration > time)) {
            set(*current, to);
            co_return;
        }
        // Time is added before the value is set, so the first step already moves. From 0 to 1 over
        // 1 second with frames of 0.4 s, the steps give 0.4, 0.8 and, clamped from 1.2, 1; the
        // next pass then finishes.
        time += ScaledFrameTime();
        set(*current, from + std::clamp(time / duration, 0.f, 1.f) * (to - from));
        // Compares frame numbers instead of counting waits. A routine started during frame 7 wakes
        // at the end of frame 7, sees the same number, waits again and steps in frame 8; from then
        // on one wait per step is enough.
        long long steppedFrame = FrameCount();
        do {
            co_await Platform::WaitForEndOfFrame{};
        } while (FrameCount() == steppedFrame);
    }
}

}  // namespace

std::optional<int> UIExtension::OpenUIForm(UIFormId uiFormId, Platform::UserData userData) {
    return OpenUIForm(static_cast<int>(uiFormId), std::move(userData));
}

std::optional<int> UIExtension::OpenUIForm(int uiFormId, Platform::UserData userData) {
    const DRUIPanel* row = FindRow(uiFormId);
    if (!row || !GameEntry::UI) return std::nullopt;
    std::string asset = AssetUtility::GetUIFormAsset(row->AssetName());
    // A request made while the first copy is still loading must be refused too, or two copies
    // would open.
    if (!row->AllowMultiInstance()) {
        if (GameEntry::UI->IsLoadingUIForm(asset) || GameEntry::UI->HasUIForm(asset)) return std::nullopt;
    }
    return GameEntry::UI->OpenUIForm(asset, row->UIGroupName(), 50, row->PauseCoveredUIForm(), std::move(userData));
}

bool UIExtension::HasUIForm(UIFormId uiFormId, const std::string& uiGroupName) {
    return HasUIForm(static_cast<int>(uiFormId), uiGroupName);
}

// Goes through GetUIForm, so an open screen whose logic is not a UGuiForm counts as not open.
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

Platform::Routine UIExtension::FadeToAlpha(Platform::CanvasGroup* canvasGroup, float alpha, float duration) {
    // The Ref is taken before the routine is built, so the routine never holds the raw pointer
    // across frames.
    Platform::Ref<Platform::CanvasGroup> target;
    if (canvasGroup) target = canvasGroup->SelfRef<Platform::CanvasGroup>();
    return AnimateValue(
        target, alpha, duration, [](const Platform::CanvasGroup& g) { return g.alpha(); },
        [](Platform::CanvasGroup& g, float v) { g.SetAlpha(v); });
}

Platform::Routine UIExtension::SmoothValue(Platform::Slider* slider, float value, float duration) {
    Platform::Ref<Platform::Slider> target;
    if (slider) target = slider->SelfRef<Platform::Slider>();
    return AnimateValue(
        target, value, duration, [](const Platform::Slider& s) { return s.value(); },
        [](Platform::Slider& s, float v) { s.SetValue(v); });
}

// An object that is still referenced but already marked destroyed counts as absent, so OpoUIPanel
// replaces it.
Platform::GameObject* UIExtension::PanelObj() {
    Platform::GameObject* panel = s_PanelObj.Get();
    return panel && !panel->IsDestroyed() ? panel : nullptr;
}

void UIExtension::OpoUIPanel(Platform::Transform* parent, const std::string& name) {
    Platform::GameObject* panel = PanelObj();
    if (!panel) {
        auto created = Platform::GameObject::Create("AddPanel");
        s_PanelObj = created;
        panel = created.get();
    } else {
        panel->SetActive(true);
    }

    if (auto* rect = panel->GetComponent<Platform::RectTransform>()) {
        rect->SetParent(parent, true);
    } else {
        panel->transform().SetParent(parent, true);
        panel->AddComponent<Platform::RectTransform>();
    }
    // Must follow SetParent: keeping the world placement under a scaled parent can change the
    // local scale.
    panel->transform().SetLocalScale(Platform::Vector3(1.f));
    Platform::RectTransform::MarkLayoutDirty();

    auto* image = panel->GetComponent<Platform::Image>();
    if (!image) image = panel->AddComponent<Platform::Image>();

    std::string asset = AssetUtility::GetImageAsset(name);
    // The panel is already active at this point, so it stays up with whatever picture it had.
    if (!GameEntry::Resource) {
        Platform::Log::Warn("toast picture '" + asset + "' cannot load: no resource manager", Platform::LogSource::Game);
        return;
    }
    Platform::LoadAssetCallbacks callbacks;
    // Captures a Ref, not the pointer, because the load may finish after the panel is gone.
    callbacks.success = [image = image->SelfRef<Platform::Image>()](const std::string& assetName,
                                                                    const std::shared_ptr<Platform::Asset>& loaded, float,
                                                                    const Platform::UserData&) {
        auto texture = std::dynamic_pointer_cast<Platform::Texture2D>(loaded);
        if (!texture) {
            Platform::Log::Warn("toast picture '" + assetName + "' is not a picture", Platform::LogSource::Game);
            return;
        }
        Platform::Image* target = image.Get();
        if (!target) return;
        // The sprite is set by asset name; the loaded texture only supplies the size, so a 400 by
        // 120 picture makes the rectangle 400 wide and 120 high.
        target->SetSprite(assetName);
        if (Platform::RectTransform* rect = target->rectTransform()) {
            rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Horizontal, static_cast<float>(texture->width()));
            rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Vertical, static_cast<float>(texture->height()));
        }
    };
    callbacks.failure = [](const std::string& assetName, const std::string& error, const Platform::UserData&) {
        Platform::Log::Warn("toast picture '" + assetName + "' failed to load: " + error, Platform::LogSource::Game);
    };
    GameEntry::Resource->LoadAsset(asset, 0, std::move(callbacks));
}

void UIExtension::CLUIPanel() {
    if (Platform::GameObject* panel = PanelObj()) panel->SetActive(false);
}

Platform::RoutineId UIExtension::ShowToast(UGuiForm& screen, const std::string& name) {
    return screen.StartRoutine(screen.startime(name));
}

}  // namespace Zolvex
