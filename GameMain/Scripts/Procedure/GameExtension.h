#pragma once
// The race flags shared by the procedures, the cars and the screens.

#include <cstdint>

namespace Zolvex {

struct GameExtension {
    /// A race is running: cars read input, move and rank.
    static inline bool IsGame = false;
    /// The player's race is over; the menu procedure leaves at its next update.
    static inline bool GameOver = false;
    /// The player's final rank, 1..6.
    static inline int32_t Ranking = 0;

    /// Puts the flags back to no race: not running, not over, no rank.
    static void ResetRaceFlags() {
        IsGame = false;
        GameOver = false;
        Ranking = 0;
    }
};

}  // namespace Zolvex
