#pragma once
// The game's sound operations over the framework's sound manager: background music in the
// "Music" group, sounds and screen sounds in the "UISound" group, looked up in the "AudioClip"
// table and gated by the player's music and sound switches. Each answers the serial id of the
// sound it started, or nothing when it started none.

#include <optional>

#include "Platform/Core/Object.h"

namespace Platform {
class EntityLogic;
}

namespace Zolvex {

class SoundExtension {
public:
    /// Seconds over which stopped music fades out.
    static constexpr float FadeVolumeDuration = 1.f;

    /// Stops the current music, then (music switch on, row found) plays row `musicId` as the new
    /// music: looping, volume 1, fading in over 1 s, priority 64, load priority 20.
    static std::optional<int> PlayMusic(int musicId, Platform::UserData userData = {});
    /// Fades the current music out over FadeVolumeDuration and forgets it; nothing without music.
    static void StopMusic();
    /// Plays row `soundId` with the row's priority, loop, volume and spatial blend, audible up to
    /// 20 units, following `bindingEntity` when given; nothing with the sound switch off.
    static std::optional<int> PlaySound(int soundId, Platform::EntityLogic* bindingEntity = nullptr,
                                        Platform::UserData userData = {});
    /// Plays row `uiSoundId` once, flat, with the row's priority and volume; nothing with the sound switch off.
    static std::optional<int> PlayUISound(int uiSoundId, Platform::UserData userData = {});

    /// Forgets the current music without stopping it: the next PlayMusic or StopMusic stops nothing.
    static void ForgetMusic() { s_MusicSerialId.reset(); }

private:
    static inline std::optional<int> s_MusicSerialId;
};

}  // namespace Zolvex
