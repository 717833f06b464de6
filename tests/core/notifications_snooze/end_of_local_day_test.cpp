/*
 * Checks that end_of_local_calendar_day_utc answers the next local midnight, as a UTC instant, for
 * the time a FixedClock reports. Each case switches the process time zone, then compares formatted
 * instants; the cases include ordinary days, days where clocks move and days whose midnight is
 * skipped or repeated. A separate case checks that the last representable day ends at
 * Instant::kMaxSeconds.
 */
#include "core/notifications_snooze/end_of_local_day.hpp"

#include <gtest/gtest.h>

#include "support/pinned_env.hpp"
#include "support/utc_instant.hpp"

namespace quillomore::notifications_snooze {
namespace {

using quillomore::testing::utc;

TEST(EndOfLocalCalendarDay, NextLocalMidnightAcrossClockChanges) {
    quillomore::testing::ScopedTimeZone zone("UTC");
    struct Case {
        const char* zone;
        const char* what;
        Instant now;
        Instant expected;
    } cases[] = {
        {"Europe/Berlin", "23:59:30 on an ordinary day", utc(2026, 5, 4, 21, 59, 30), utc(2026, 5, 4, 22, 0)},
        {"Europe/Berlin", "New Year's Eve", utc(2026, 12, 31, 22, 59, 30), utc(2026, 12, 31, 23, 0)},
        {"Europe/Berlin", "00:30 on the 23-hour day", utc(2026, 3, 28, 23, 30), utc(2026, 3, 29, 22, 0)},
        {"Europe/Berlin", "00:30 on the 25-hour day", utc(2026, 10, 24, 22, 30), utc(2026, 10, 25, 23, 0)},
        {"Europe/Berlin", "evening before summer time", utc(2026, 3, 28, 20, 0), utc(2026, 3, 28, 23, 0)},
        {"America/Santiago", "midday before the skipped midnight", utc(2026, 9, 5, 16, 0), utc(2026, 9, 6, 16, 0)},
        {"America/Santiago", "23:59:30 before the skipped midnight", utc(2026, 9, 6, 3, 59, 30),
         utc(2026, 9, 7, 3, 59, 30)},
        {"America/Santiago", "first pass of the repeated 23:30", utc(2026, 4, 5, 2, 30), utc(2026, 4, 5, 4, 0)},
        {"America/Santiago", "second pass of the repeated 23:30", utc(2026, 4, 5, 3, 30), utc(2026, 4, 5, 4, 0)},
        {"America/Santiago", "an ordinary winter evening", utc(2026, 6, 1, 1, 0), utc(2026, 6, 1, 4, 0)},
        {"America/Havana", "the day before the repeated midnight", utc(2026, 10, 31, 16, 0), utc(2026, 11, 1, 4, 0)},
    };
    // In the first case Berlin is on UTC+2, so 21:59:30 UTC is 23:59:30 local and the next
    // midnight is 22:00 UTC.
    for (const auto& c : cases) {
        zone.set(c.zone);
        const FixedClock clock(c.now);
        // Comparing formatted text makes a failure print readable instants, with the zone and case
        // name added.
        EXPECT_EQ(format_db_instant(end_of_local_calendar_day_utc(clock)), format_db_instant(c.expected))
            << c.zone << ": " << c.what;
    }
}

TEST(EndOfLocalCalendarDay, TheLastRepresentableDayEndsAtTheEndOfTime) {
    quillomore::testing::ScopedTimeZone zone("UTC");
    const FixedClock clock(utc(9999, 12, 31, 12, 0));
    // The next midnight would lie past the representable range, so the answer is clamped to the
    // largest instant.
    EXPECT_EQ(end_of_local_calendar_day_utc(clock).seconds, Instant::kMaxSeconds);
}

}  // namespace
}  // namespace quillomore::notifications_snooze
