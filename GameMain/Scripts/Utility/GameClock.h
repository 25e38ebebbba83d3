#pragma once
// The game's one source of "now": the local calendar date and time. By default it is the system
// clock; a run (`zolvex --now`) or a test can set it to a moment of its own, from which it then
// advances with the engine's unscaled time, so a long run crosses midnight as a real one would.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zolvex {

/// A local date and time to the second, with no time zone: what a wall clock and a calendar show.
struct LocalDateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    /// Ordered as the calendar orders them.
    auto operator<=>(const LocalDateTime&) const = default;

    /// True when both fall on the same calendar date (year, month and day).
    bool SameDate(const LocalDateTime& other) const { return year == other.year && month == other.month && day == other.day; }
    /// The moment `seconds` later (earlier when negative), across days, months and years.
    LocalDateTime AddSeconds(int64_t seconds) const;
    /// The ISO text "YYYY-MM-DDTHH:MM:SS" (year 1 is "0001").
    std::string ToText() const;
    /// Reads exactly the form ToText writes; nothing for any other text, a field out of its range
    /// (year 1 to 9999, hour 0 to 23, minute and second 0 to 59) or a day the month does not have.
    static std::optional<LocalDateTime> FromText(std::string_view text);
};

class GameClock {
public:
    /// The current local date and time: the system clock's, or the set moment advanced by the
    /// running engine's unscaled time since it was set.
    static LocalDateTime Now();
    /// Makes "now" `at` from this moment on; it advances with the running engine's unscaled time
    /// (without an engine it stands still at `at`).
    static void Set(const LocalDateTime& at);
    /// Goes back to the system clock.
    static void UseSystemClock();
    /// True while a set moment, not the system clock, gives "now".
    static bool IsSet() { return s_SetAt.has_value(); }

private:
    static double EngineRealTime();

    static inline std::optional<LocalDateTime> s_SetAt;
    static inline double s_SetAtRealTime = 0.0;
};

}  // namespace Zolvex
