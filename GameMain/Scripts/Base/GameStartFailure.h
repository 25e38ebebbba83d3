#pragma once
// The one path for a game that cannot start: damaged or missing game data found by the
// procedures or the entity and screen loaders. The first reason is kept, logged, traced as
// "game.startfail" and shown as a plain message over everything on the screen; the game stays
// where it is (the runner ends a headless run with status 1, a window keeps the message until
// the player closes it).

#include <string>

namespace Zolvex {

class GameStartFailure {
public:
    /// Records `reason` (what is damaged, naming the file, table, row or template) when it is
    /// the first, logs it as an error, traces it and shows the message; a later reason is only
    /// logged, so the screen keeps the first cause.
    static void Fail(const std::string& reason);
    /// Whether the game has failed to start.
    static bool Failed() { return s_Failed; }
    /// The first reason; empty while the game has not failed.
    static const std::string& Reason() { return s_Reason; }
    /// The text the player reads: the Chinese heading, the reason, and what to do.
    static std::string Message();
    /// Forgets the failure (the screen object is left to the scene). Called by the launcher's reset.
    static void Reset();

private:
    static void Show();

    static inline bool s_Failed = false;
    static inline std::string s_Reason;
};

}  // namespace Zolvex
