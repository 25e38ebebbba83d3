/*
 * Turns a sound id into a playing sound: the player's setting is tested, the id is looked up in
 * the AudioClip table, and the row's values are passed to the sound manager. Music is a single
 * slot whose serial id is remembered, so a new track replaces the old one; other sounds aren't
 * tracked, and a caller who wants to stop one must keep the returned id. An empty result means
 * nothing was requested.
 */
#include "GameMain/Scripts/Sound/SoundExtension.h"

#include <string>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRAudioClip.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Framework/SoundManager.h"

namespace Zolvex {

namespace {

// The load priorities order the asset requests; kMusicPriority is separate and goes into the play
// parameters.
constexpr int kMusicLoadPriority = 20;
constexpr int kSoundLoadPriority = 30;
constexpr int kMusicPriority = 64;
constexpr float kSoundMaxDistance = 20.f;

// The row, or null when the sound manager, the table or the row is missing; only a missing
// manager or table is worth a log line.
const DRAudioClip* FindRow(int id) {
    // Callers use the sound manager without testing it again, relying on a non-null row to prove
    // that it was bound.
    if (!GameEntry::Sound || !GameEntry::DataTable) {
        Platform::Log::Warn("cannot play sound " + std::to_string(id) + ": the sound manager or the table manager is not bound",
                            Platform::LogSource::Game);
        return nullptr;
    }
    const auto* table = GameEntry::DataTable->GetDataTable<DRAudioClip>();
    if (!table) {
        Platform::Log::Warn("cannot play sound " + std::to_string(id) + ": the AudioClip table is not loaded",
                            Platform::LogSource::Game);
        return nullptr;
    }
    return table->GetDataRow(id);
}

}  // namespace

std::optional<int> SoundExtension::PlayMusic(int musicId, Platform::UserData userData) {
    // Comes before the setting is tested, so a call made with music switched off still silences
    // the current track.
    StopMusic();
    if (!GameData::Instance().IsMusic) return std::nullopt;
    const DRAudioClip* row = FindRow(musicId);
    if (!row) return std::nullopt;
    Platform::PlaySoundParams params;
    params.Priority = kMusicPriority;
    params.Loop = true;
    params.VolumeInSoundGroup = 1.f;
    params.FadeInSeconds = 1.f;
    params.SpatialBlend = 0.f;
    // Kept so that StopMusic can find this track later.
    s_MusicSerialId = GameEntry::Sound->PlaySound(AssetUtility::GetMusicAsset(row->AssetName()), "Music", kMusicLoadPriority,
                                                  params, nullptr, std::move(userData));
    return s_MusicSerialId;
}

void SoundExtension::StopMusic() {
    if (!s_MusicSerialId) return;
    if (GameEntry::Sound) GameEntry::Sound->StopSound(*s_MusicSerialId, FadeVolumeDuration);
    // Forgotten even when the sound manager is already gone, so a second stop does nothing.
    s_MusicSerialId.reset();
}

std::optional<int> SoundExtension::PlaySound(int soundId, Platform::EntityLogic* bindingEntity, Platform::UserData userData) {
    if (!GameData::Instance().IsVoice) return std::nullopt;
    const DRAudioClip* row = FindRow(soundId);
    if (!row) return std::nullopt;
    Platform::PlaySoundParams params;
    params.Priority = row->Priority();
    params.Loop = row->Loop();
    params.VolumeInSoundGroup = row->Volume();
    params.SpatialBlend = row->SpatialBlend();
    // The table row supplies the other values; the distance limit is the same for every sound
    // played here.
    params.MaxDistance = kSoundMaxDistance;
    return GameEntry::Sound->PlaySound(AssetUtility::GetSoundAsset(row->AssetName()), "UISound", kSoundLoadPriority, params,
                                       bindingEntity, std::move(userData));
}

std::optional<int> SoundExtension::PlayUISound(int uiSoundId, Platform::UserData userData) {
    if (!GameData::Instance().IsVoice) return std::nullopt;
    const DRAudioClip* row = FindRow(uiSoundId);
    if (!row) return std::nullopt;
    Platform::PlaySoundParams params;
    params.Priority = row->Priority();
    // Looping and spatial blend are fixed for interface sounds, whatever the row says, and no
    // entity is bound: the sound plays once and has no place in the scene.
    params.Loop = false;
    params.VolumeInSoundGroup = row->Volume();
    params.SpatialBlend = 0.f;
    return GameEntry::Sound->PlaySound(AssetUtility::GetUISoundAsset(row->AssetName()), "UISound", kSoundLoadPriority, params,
                                       nullptr, std::move(userData));
}

}  // namespace Zolvex
