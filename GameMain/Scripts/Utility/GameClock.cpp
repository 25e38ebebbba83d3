/*
 * Gives the local date and time, either from the system or from a set moment plus the engine time
 * passed since. Set stores the moment together with the engine reading, and Now needs both to work
 * out the difference. The calendar arithmetic uses chrono's local types, so no time zone or
 * daylight-saving shift enters it.
 */
#include "GameMain/Scripts/Utility/GameClock.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Platform/Core/Engine.h"

namespace Zolvex {

namespace {

using namespace std::chrono;

/// The field of `digits` digits at `at` in `text`, or -1 when any of them is not a digit.
int Field(std::string_view text, size_t at, size_t digits) {
    int value = 0;
    const char* begin = text.data() + at;
    auto [end, ec] = std::from_chars(begin, begin + digits, value);
    // from_chars stops at the first non-digit, so "1x" fails the end test. It does accept a minus,
    // so "-5" would fill a two-character field without the sign test.
    return ec == std::errc() && end == begin + digits && *begin != '-' && *begin != '+' ? value : -1;
}

}  // namespace

LocalDateTime LocalDateTime::AddSeconds(int64_t seconds) const {
    local_days date{year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                   std::chrono::day{static_cast<unsigned>(day)}}};
    local_seconds moment = date + hours{hour} + minutes{minute} + std::chrono::seconds{second} + std::chrono::seconds{seconds};
    // Rounding down, not towards zero, keeps the time of day from going negative before 1970.
    // Taking 20 seconds from 2024-03-01T00:00:10 gives 2024-02-29T23:59:50.
    local_days newDate = floor<days>(moment);
    year_month_day ymd{newDate};
    hh_mm_ss clock{moment - newDate};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count())};
}

std::string LocalDateTime::ToText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

std::optional<LocalDateTime> LocalDateTime::FromText(std::string_view text) {
    // The length is tested first, which keeps the fixed offsets here and in Field inside the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    LocalDateTime t{Field(text, 0, 4),  Field(text, 5, 2),  Field(text, 8, 2),
                    Field(text, 11, 2), Field(text, 14, 2), Field(text, 17, 2)};
    if (t.year < 1 || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    // Must precede the casts to unsigned, where Field's -1 would turn into a large number.
    if (t.month < 1 || t.day < 1) return std::nullopt;
    year_month_day date{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                        std::chrono::day{static_cast<unsigned>(t.day)}};
    // Knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    if (!date.ok()) return std::nullopt;
    return t;
}

double GameClock::EngineRealTime() {
    Platform::Engine* engine = Platform::Engine::Current();
    return engine ? engine->Time().RealTime() : 0.0;
}

LocalDateTime GameClock::Now() {
    if (s_SetAt) {
        // The lower limit of 0 keeps "now" from falling before the set moment if the engine
        // reading drops, as it does when the engine goes away. Set at reading 10.0 and asked at
        // 72.9, the clock has advanced 62 whole seconds.
        double elapsed = std::max(0.0, EngineRealTime() - s_SetAtRealTime);
        return s_SetAt->AddSeconds(static_cast<int64_t>(std::floor(elapsed)));
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0. A leap second of 60 is shown as 59, the highest
    // FromText accepts.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)};
}

void GameClock::Set(const LocalDateTime& at) {
    s_SetAt = at;
    s_SetAtRealTime = EngineRealTime();
}

void GameClock::UseSystemClock() {
    s_SetAt.reset();
    s_SetAtRealTime = 0.0;
}

}  // namespace Zolvex
