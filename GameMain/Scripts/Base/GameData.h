#pragma once
// The player's saved progress: one process-wide object, loaded from the settings store on first
// use. Screens and race components change the fields directly; nothing reaches the store until
// SaveGameData runs at a save point.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace Zolvex {

/// `value + amount`, held within the range of a 32-bit count: coins, stocks and the level
/// saturate instead of wrapping.
constexpr int32_t SaturatingAdd(int32_t value, int64_t amount) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + amount, INT32_MIN, INT32_MAX));
}

class GameData {
public:
    int32_t Money = 0;                   ///< coins
    int32_t Shield = 0;                  ///< shields in stock
    int32_t Nitrogen = 0;                ///< nitro boosts in stock
    int32_t Gamepass = 0;                ///< current level, counted from 1
    bool IsMusic = false;                ///< background music on
    bool IsVoice = false;                ///< sound effects on
    bool IsShake = false;                ///< vibration switch as shown on the settings screen
    int32_t NowCar = 0;                  ///< equipped car, 0..6
    int32_t NowCar_T = 0;                ///< equipped accessory part, 0..9
    int32_t NowCar_M = 0;                ///< equipped paint, 0..11
    std::array<bool, 7> PlayerCar{};     ///< car i is owned
    std::array<bool, 10> PlayerCar_T{};  ///< accessory i is owned
    std::array<bool, 12> PlayerCar_M{};  ///< paint i is owned
    int32_t Signin = 0;                  ///< daily sign-ins claimed, 0..7

    /// The shared instance; the first call constructs it (all zero/false) and then calls Init.
    static GameData& Instance();

    /// Reads every field from the settings store, taking the first-run default for each missing
    /// key, and for each stored count outside its range (a level below 1, a negative stock, an
    /// equipped car, part or paint that does not exist, more than seven sign-ins) with a warning
    /// naming the key and the value. Without a bound store, logs an error (once) and applies the
    /// defaults.
    void Init();
    /// Writes every field to the settings store and saves it. Without a bound store, logs an
    /// error (once) and writes nothing. A store that could not read its file at launch (another
    /// program held it locked) and has read it since holds the saved progress: the fields are
    /// read from it again, with a warning, instead of writing the ones built on defaults over it.
    void SaveGameData();

    /// Drops the shared instance: the next Instance() builds one and reads the store again, and a
    /// missing store is reported again.
    static void ResetInstance();

private:
    static bool StoreMissing();
    /// Reads the fields again when the store has read its file since they were read.
    void TakeStoreReads();

    int m_StoreReads = 0;  ///< the store's ReadCount when the fields were read

    static inline std::unique_ptr<GameData> instance;
};

}  // namespace Zolvex
