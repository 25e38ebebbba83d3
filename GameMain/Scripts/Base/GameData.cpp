/*
 * Loads the player's progress from the settings store into one shared object and writes it back on
 * request. Instance builds the object on first use and Init fills it, checking each count against
 * its range. Init also notes the store's read count, and when SaveGameData finds a different one,
 * before or after writing, the store's values replace those in memory.
 */
#include "GameMain/Scripts/Base/GameData.h"

#include <string>

#include "GameMain/Scripts/Base/GameEntry.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/SettingStore.h"

namespace Zolvex {

using Platform::Log;
using Platform::LogSource;

namespace {
bool g_ReportedMissingStore = false;
}  // namespace

GameData& GameData::Instance() {
    if (!instance) {
        instance = std::make_unique<GameData>();
        instance->Init();
    }
    return *instance;
}

void GameData::ResetInstance() {
    instance.reset();
    g_ReportedMissingStore = false;
}

// Checks the pointer on every call, so a store bound later is picked up; the flag silences only
// repeats of the error.
bool GameData::StoreMissing() {
    if (GameEntry::Setting) return false;
    if (!g_ReportedMissingStore) {
        g_ReportedMissingStore = true;
        Log::Error(
            "GameData: the settings store is not bound (GameEntry::Setting is null); progress uses the "
            "first-run defaults and is not saved",
            LogSource::Game);
    }
    return true;
}

void GameData::Init() {
    Platform::SettingStore* store = StoreMissing() ? nullptr : GameEntry::Setting;
    // Zero without a store, so one bound later that has already read its file counts as changed.
    m_StoreReads = store ? store->ReadCount() : 0;
    auto getInt = [store](const std::string& key, int32_t defaultValue, int32_t low = 0, int32_t high = INT32_MAX) {
        int32_t value = store ? store->GetInt(key, defaultValue) : defaultValue;
        if (value >= low && value <= high) return value;
        Log::Warn("GameData: saved '" + key + "' is " + std::to_string(value) + ", outside " + std::to_string(low) + " to " +
                      std::to_string(high) + "; the first-run value " + std::to_string(defaultValue) + " is used",
                  LogSource::Game);
        return defaultValue;
    };
    // The highest valid index follows the array: seven cars give 6, so a saved NowCar of 7 falls
    // back to 0.
    auto lastIndex = [](const auto& flags) { return static_cast<int32_t>(flags.size()) - 1; };
    auto getBool = [store](const std::string& key, bool defaultValue) {
        return store ? store->GetBool(key, defaultValue) : defaultValue;
    };
    auto getFlags = [&](const std::string& prefix, auto& flags) {
        // Item 0 of each set is owned by default, matching the equipped default of 0.
        for (size_t i = 0; i < flags.size(); ++i) flags[i] = getBool(prefix + std::to_string(i), i == 0);
    };

    Money = getInt("Money", 0);
    Shield = getInt("Shield", 0);
    Nitrogen = getInt("Nitrogen", 2);
    Gamepass = getInt("Gamepass", 1, 1);
    Signin = getInt("Signin", 0, 0, 7);
    IsMusic = getBool("IsMusic", true);
    IsVoice = getBool("IsVoice", true);
    IsShake = getBool("IsShake", true);
    NowCar = getInt("NowCar", 0, 0, lastIndex(PlayerCar));
    NowCar_T = getInt("NowCar_T", 0, 0, lastIndex(PlayerCar_T));
    NowCar_M = getInt("NowCar_M", 0, 0, lastIndex(PlayerCar_M));
    getFlags("PlayerCar", PlayerCar);
    getFlags("PlayerCar_T", PlayerCar_T);
    getFlags("PlayerCar_M", PlayerCar_M);
}

// Needs a bound store, which SaveGameData has checked. Init replaces every field, unsaved changes
// included, and notes the new count, so a second call does nothing until the store reads again.
void GameData::TakeStoreReads() {
    if (GameEntry::Setting->ReadCount() == m_StoreReads) return;
    Log::Warn("GameData: the saved progress could be read only now; the game goes on with it", LogSource::Game);
    Init();
}

void GameData::SaveGameData() {
    if (StoreMissing()) return;
    Platform::SettingStore& store = *GameEntry::Setting;
    TakeStoreReads();
    auto setFlags = [&](const std::string& prefix, const auto& flags) {
        for (size_t i = 0; i < flags.size(); ++i) store.SetBool(prefix + std::to_string(i), flags[i]);
    };

    store.SetInt("Money", Money);
    store.SetInt("Shield", Shield);
    store.SetInt("Nitrogen", Nitrogen);
    store.SetInt("Gamepass", Gamepass);
    store.SetBool("IsMusic", IsMusic);
    store.SetBool("IsVoice", IsVoice);
    store.SetBool("IsShake", IsShake);
    store.SetInt("NowCar", NowCar);
    store.SetInt("NowCar_T", NowCar_T);
    store.SetInt("NowCar_M", NowCar_M);
    store.SetInt("Signin", Signin);
    setFlags("PlayerCar", PlayerCar);
    setFlags("PlayerCar_T", PlayerCar_T);
    setFlags("PlayerCar_M", PlayerCar_M);
    store.Save();
    // Catches a file read that happened during the writes or Save itself.
    TakeStoreReads();
}

}  // namespace Zolvex
