#pragma once
// The settings screen: the music, sound-effect and vibration switches of the saved progress,
// each showing its on or off picture, and the privacy widget of the services in its own area.
// Music switched off fades out over a second; switched on, music 10000 starts again from its
// beginning. Sound effects and vibration started from then on obey their switches. The switches
// change the progress in memory only: the next save point keeps them, closing saves nothing.

#include "GameMain/Scripts/UI/UGuiForm.h"

namespace Platform {
class GameObject;
}

namespace Zolvex {

class SetUIPanel : public UGuiForm {
public:
    /// The music started when the music switch goes on (a row of the AudioClip table).
    static constexpr int kMusicId = 10000;

    /// Finds the three switches and the privacy area; binds each switch to its toggle and the
    /// back button to returnMain and Close.
    void OnInit(const Platform::UserData& userData) override;
    /// Fades in, shows the privacy widget in the privacy area at left 0, top 0 (no widget when the
    /// template lacks the area), asks for the banner, the template ads 4, 5 and 6 and (configuration "isInterstitial_SetUIPanel"
    /// exactly "true") an interstitial, then shows each switch's picture from its flag.
    void OnOpen(const Platform::UserData& userData) override;
    /// Hides the template ads 4, 5 and 6.
    void OnClose(bool isShutdown, const Platform::UserData& userData) override;

    /// Inverts IsMusic: on starts music 10000 with its fade-in, off fades the music out over a
    /// second; then the music switch's picture.
    void SetMusic();
    /// Inverts IsVoice and shows its picture; sounds already playing go on.
    void Setvoice();
    /// Inverts IsShake and shows its picture.
    void Setshake();
    /// Opens the main menu with this screen as user data (an open main menu is not opened twice).
    void returnMain();

    /// The switches: child 0 the picture for on, child 1 the picture for off (null: missing, logged).
    Platform::GameObject* Music_ = nullptr;
    Platform::GameObject* Voice_ = nullptr;
    Platform::GameObject* Shake_ = nullptr;
    /// The area the privacy widget is placed in.
    Platform::GameObject* rectTransform = nullptr;

private:
    /// Shows the switch's on picture when `on`, its off picture otherwise.
    static void ShowSwitch(Platform::GameObject* toggle, bool on);
};

}  // namespace Zolvex
