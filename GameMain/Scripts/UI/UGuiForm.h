#pragma once
// The base of every game screen.

#include <memory>

#include "Platform/Resource.h"
#include "Platform/UIManager.h"

namespace Zolvex {

class UGuiForm : public Platform::UIFormLogic {
public:
    static constexpr int DepthFactor = 100;
    static constexpr float FadeTime = 0.3f;

    /// The font every screen's texts use; an empty font is ignored.
    static void SetMainFont(std::shared_ptr<Platform::Asset> mainFont);
    static const std::shared_ptr<Platform::Asset>& MainFont() { return s_MainFont; }

    /// Closes the screen at once.
    void Close();
    /// Closes the screen; without `ignoreFade` it would fade out first, but every caller
    /// closes at once.
    void Close(bool ignoreFade);
    /// Plays a screen sound row.
    void PlayUISound(int uiSoundId);

    void OnOpen(const Platform::UserData& userData) override;
    /// The screen's id, found from its asset in the screen table.
    int TraceFormId() const override;

private:
    static inline std::shared_ptr<Platform::Asset> s_MainFont;
};

}  // namespace Zolvex
