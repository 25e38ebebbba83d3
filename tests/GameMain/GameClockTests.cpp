// The game's clock: the local date-time text it stores, calendar arithmetic, and a set moment
// advancing with the engine's unscaled time.

#include <gtest/gtest.h>

#include "GameMain/Scripts/Utility/GameClock.h"

#include "GameWorld.h"

using namespace Zolvex;

TEST(GameClock, DateTimeTextReadsBackOnlyInItsOwnForm) {
    // The first and last accepted moments and a leap day must each survive the round trip from
    // text and back unchanged.
    for (const char* good : {"0001-01-01T00:00:00", "2026-12-24T23:59:00", "2028-02-29T12:30:45", "9999-12-31T23:59:59"}) {
        std::optional<LocalDateTime> read = LocalDateTime::FromText(good);
        ASSERT_TRUE(read.has_value()) << good;
        EXPECT_EQ(read->ToText(), good);
    }
    // Nearly every entry breaks one rule: a missing part, a wrong separator, a zone suffix, a
    // field out of range, a day its month lacks, a sign or a full-width digit in place of a plain
    // one.
    for (const char* bad :
         {"", "2026-12-24", "2026-12-24 23:59:00", "2026-12-24T23:59", "2026-12-24T23:59:00Z", "0000-01-01T00:00:00",
          "2026-00-10T00:00:00", "2026-13-10T00:00:00", "2026-04-31T00:00:00", "2027-02-29T00:00:00", "2026-12-24T24:00:00",
          "2026-12-24T23:60:00", "2026-12-24T23:59:60", "2026-+2-24T23:59:00", "２026-12-24T23:59:00", "24/12/2026 23:59"}) {
        EXPECT_FALSE(LocalDateTime::FromText(bad).has_value()) << bad;
    }
    EXPECT_EQ(LocalDateTime{}.ToText(), "0001-01-01T00:00:00");  // a missing "lastDay"
}

TEST(GameClock, ArithmeticAndOrderFollowTheCalendar) {
    // The result is dereferenced unchecked, so pass valid text only.
    auto at = [](const char* text) { return *LocalDateTime::FromText(text); };
    EXPECT_EQ(at("2026-12-31T23:59:59").AddSeconds(1), at("2027-01-01T00:00:00"));
    // 2028 is a leap year, so an hour after 23:30 on 28 February is 00:30 on the 29th; 2026 below
    // has no such day.
    EXPECT_EQ(at("2028-02-28T23:30:00").AddSeconds(3600), at("2028-02-29T00:30:00"));
    EXPECT_EQ(at("2026-03-01T00:00:00").AddSeconds(-1), at("2026-02-28T23:59:59"));
    EXPECT_LT(at("2026-12-24T23:59:59"), at("2026-12-25T00:00:00"));
    EXPECT_LT(at("2025-12-31T23:59:59"), at("2026-01-01T00:00:00"));
    EXPECT_TRUE(at("2026-12-24T00:00:00").SameDate(at("2026-12-24T23:59:59")));
    EXPECT_FALSE(at("2026-12-24T23:59:59").SameDate(at("2026-12-25T00:00:00")));
}

TEST(GameClock, ASetMomentAdvancesWithTheEnginesUnscaledTime) {
    GameWorld world({.boot = false});
    world.Step(30);  // counted from the moment it is set
    GameClock::Set(*LocalDateTime::FromText("2026-12-24T23:59:58"));
    EXPECT_EQ(GameClock::Now().ToText(), "2026-12-24T23:59:58");
    world.engine->Time().SetTimeScale(0.f);  // a frozen game still sees the wall clock move
    // Sixty frames make one second; the extra frame keeps rounding in the summed time from leaving
    // the clock just short of 23:59:59.
    world.Step(61);
    EXPECT_EQ(GameClock::Now().ToText(), "2026-12-24T23:59:59");
    world.Step(60);
    EXPECT_EQ(GameClock::Now().ToText(), "2026-12-25T00:00:00");
    // The set moment is static state, so it is dropped here before the system clock is checked.
    GameClock::UseSystemClock();
    EXPECT_FALSE(GameClock::IsSet());
    EXPECT_GT(GameClock::Now().year, 2000);
}
