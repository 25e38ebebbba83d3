#pragma once
// The base of every game screen: its own canvas sorted by the screen's place in its group, a
// canvas group that fades the screen in when it opens or resumes, the main font on every
// text, and closing through the screen manager.

#include <memory>
#include <vector>

#include "Platform/Core/Resource.h"
#include "Platform/Framework/UIManager.h"
#include "Platform/Scene/Routine.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"

namespace Zolvex {

class UGuiForm : public Platform::UIFormLogic {
public:
    /// Sorting-order steps between neighbouring screens of one group.
    static constexpr int DepthFactor = 100;
    /// Seconds of game time a fade in or out takes.
    static constexpr float FadeTime = 0.3f;

    /// Stores the font every screen's texts use from their next OnInit on; an empty font is ignored.
    static void SetMainFont(std::shared_ptr<Platform::Asset> mainFont);
    /// The font set last, or null before any.
    static const std::shared_ptr<Platform::Asset>& MainFont() { return s_MainFont; }
    /// Drops the font: screens initialised from now on keep their templates' fonts until the next SetMainFont.
    static void ForgetMainFont() { s_MainFont.reset(); }

    /// The sorting order the screen's template gave its canvas (recorded in OnInit).
    int OriginalDepth() const { return m_OriginalDepth; }
    /// The screen canvas's current sorting order (0 before OnInit).
    int Depth() const;
    /// The canvas group the screen fades with (null before OnInit).
    Platform::CanvasGroup* GetCanvasGroup() const { return m_CanvasGroup.Get(); }

    /// Closes the screen at once.
    void Close();
    /// Stops the screen's routines and closes it: at once with `ignoreFade`, otherwise after
    /// fading it out over FadeTime.
    void Close(bool ignoreFade);
    /// Plays a screen sound row.
    void PlayUISound(int uiSoundId);
    /// Shows the toast picture `name` under this screen for one second of game time, then hides it.
    Platform::Routine startime(std::string name);

    /// Gives the screen its own sorted canvas, a canvas group, a rectangle stretched over its
    /// parent, a raycaster and the main font on every text below it (inactive ones included);
    /// adds whichever of those components is missing.
    void OnInit(const Platform::UserData& userData) override;
    /// Starts the fade-in from alpha 0, after stopping every routine of the screen.
    void OnOpen(const Platform::UserData& userData) override;
    /// The same fade-in as OnOpen.
    void OnResume() override;
    /// Moves every canvas below the screen (its own included) so that its own ends at
    /// 10000 × group depth + DepthFactor × depth in group + OriginalDepth; nested canvases
    /// keep their offsets.
    void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override;

    /// The screen's id, found from its asset in the screen table.
    int TraceFormId() const override;

private:
    void FadeIn();
    Platform::Routine CloseAfterFade(float duration);

    static inline std::shared_ptr<Platform::Asset> s_MainFont;
    Platform::Ref<Platform::Canvas> m_CachedCanvas;
    Platform::Ref<Platform::CanvasGroup> m_CanvasGroup;
    std::vector<Platform::Canvas*> m_CachedCanvasContainer;
    int m_OriginalDepth = 0;
};

}  // namespace Zolvex
