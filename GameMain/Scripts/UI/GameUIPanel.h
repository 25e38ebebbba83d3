#pragma once
// The race HUD: rank, speed, level, nitro stock, the track-progress and speed bars, and the
// nitro button, which spends one nitro or, with none left, offers a rewarded video that refills it.

#include <string>

#include "GameMain/Scripts/UI/UGuiForm.h"
#include "Platform/Scene/Routine.h"

namespace Platform {
class Image;
class Text;
class GameObject;
}  // namespace Platform

namespace Zolvex {

class ProcedureMenu;

class GameUIPanel : public UGuiForm {
public:
    void OnInit(const Platform::UserData& userData) override;
    void OnOpen(const Platform::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    /// Hides the HUD's template ads; the banner stays.
    void OnClose(bool isShutdown, const Platform::UserData& userData) override;

    /// The nitro button: spends one nitro, or with none left freezes the race (time scale 0)
    /// and offers a rewarded video, whose result runs one of the two actions below.
    void SpeedUp();
    /// The rewarded video paid out: a refill of two, one spent at once, the race going on.
    void OnRewardVideoSuccess();

    /// What the rank shows: "第 N 名".
    static std::string RankLabel(int rank);
    /// What the speed shows, with its unit: "N km/h".
    static std::string SpeedLabel(int speed);
    /// The rewarded video did not complete: the race goes on without a boost.
    void OnRewardVideoFail(const std::string& message);

    Platform::Text* Rank_Text = nullptr;
    Platform::Text* Speed_Text = nullptr;
    Platform::Text* GamePass_Text = nullptr;
    Platform::Text* Nitrogen_Text = nullptr;
    Platform::GameObject* Nitrogen = nullptr;
    Platform::Image* Speed_image = nullptr;
    Platform::Image* MapCourse = nullptr;
    std::shared_ptr<ProcedureMenu> m_ProcedureMenu;

private:
    void ShowStock(int stock);
};

}  // namespace Zolvex
