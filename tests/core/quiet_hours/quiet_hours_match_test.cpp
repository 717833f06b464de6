/*
 * Tests for matching quiet-hours rules against a local date and time. parse_hour_minute turns an
 * "H:M" text into minutes after midnight, or into nothing. is_quiet_hours_active_at asks whether
 * any rule covers a LocalDateTime, and rule_stati_at and active_rules_at report per rule. A rule
 * covers from its start, inclusive, to its end, exclusive; when the end is before the start, the
 * window runs past midnight and belongs to the day it started on, whose weekday and date must then
 * be in the rule's non-empty lists. Times are built with local_instant in a pinned zone and then
 * to_local, so that zone's daylight-saving days take part.
 */
#include "core/quiet_hours/quiet_hours_match.hpp"

#include <gtest/gtest.h>

#include "core/quiet_hours/pinned_zone.hpp"

namespace quillomore {
namespace {

using testing::local_instant;
using testing::PinnedZone;

// Each part takes one or two digits: "7:05" and "07:5" both give 7*60+5 = 425, and "22:00" gives
// 1320. Hours above 23, minutes above 59, spaces, signs, seconds and other separators give
// nothing.
TEST(QuietHoursClockText, ReadsHourAndMinuteWithOneOrTwoDigits) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> minutes;
    };
    const Case cases[] = {
        {"00:00", 0u},    {"22:00", 1320u}, {"23:59", 1439u}, {"7:05", 425u}, {"07:5", 425u}, {"9:7", 547u},
        {"24:00", {}},    {"12:60", {}},    {"", {}},         {"12", {}},     {"12:", {}},    {":30", {}},
        {"123:00", {}},   {"12:000", {}},   {" 12:00", {}},   {"12:00 ", {}}, {"12:00:00", {}},
        {"+1:00", {}},    {"1h:00", {}},    {"12.00", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_hour_minute(c.text), c.minutes) << '"' << c.text << '"';
}

// The helper takes start and end first, while QuietHoursRule's initialiser order is days, dates,
// start, end.
QuietHoursRule window(const char* start, const char* end, std::vector<std::string> days = {},
                      std::vector<std::uint32_t> dates = {}) {
    return QuietHoursRule{std::move(days), std::move(dates), start, end};
}

struct MatchCase {
    const char* what;
    QuietHoursRule rule;
    int year;
    unsigned month, day, hour, minute, second;
    bool covered;
};

// Each case is checked as a one-rule list; for a repeated wall time, local_instant takes the first
// instant.
void expect_cases(std::initializer_list<MatchCase> cases) {
    for (const MatchCase& c : cases) {
        const LocalDateTime at =
            to_local(local_instant(c.year, c.month, c.day, c.hour, c.minute, c.second));
        EXPECT_EQ(is_quiet_hours_active_at({c.rule}, at), c.covered) << c.what;
    }
}

// 2024-03-08 is a Friday.
TEST(QuietHoursMatch, StartIncludedEndExcludedAndWindowsPastMidnight) {
    // The 4th is a Monday. Lists are checked on the day the window started: Friday 02:00 belongs
    // to Thursday's night, 1 May 01:00 to 30 April, 1 March 01:00 to the leap day, and 1 January
    // 2024 01:00 to 31 December 2023, a Sunday. Weekday names match only in three-letter form, in
    // any case, and the dates 0 and 32 match no day.
    PinnedZone zone("Europe/Berlin");
    expect_cases({
        {"day window at its start", window("09:00", "17:00"), 2024, 3, 4, 9, 0, 0, true},
        {"day window a minute before its end", window("09:00", "17:00"), 2024, 3, 4, 16, 59, 59, true},
        {"day window at its end", window("09:00", "17:00"), 2024, 3, 4, 17, 0, 0, false},
        {"day window seconds before its start", window("09:00", "17:00"), 2024, 3, 4, 8, 59, 59, false},
        {"equal bounds", window("08:00", "08:00"), 2024, 3, 4, 8, 0, 0, false},
        {"night window on Friday evening", window("22:00", "07:00", {"Fri"}), 2024, 3, 8, 23, 30, 0, true},
        {"night window on Saturday morning", window("22:00", "07:00", {"Fri"}), 2024, 3, 9, 2, 0, 0, true},
        {"night window ends on Saturday", window("22:00", "07:00", {"Fri"}), 2024, 3, 9, 7, 0, 0, false},
        {"Friday morning belongs to Thursday", window("22:00", "07:00", {"Fri"}), 2024, 3, 8, 2, 0, 0, false},
        {"Saturday evening", window("22:00", "07:00", {"Fri"}), 2024, 3, 9, 23, 30, 0, false},
        {"Monday morning belongs to Sunday", window("22:00", "07:00", {"Sun"}), 2024, 3, 11, 6, 59, 0, true},
        {"mid-morning outside a night window", window("22:00", "07:00"), 2024, 3, 9, 10, 0, 0, false},
        {"date of the evening before", window("22:00", "02:00", {}, {1}), 2024, 5, 2, 1, 0, 0, true},
        {"date itself in the evening", window("22:00", "02:00", {}, {1}), 2024, 5, 1, 23, 0, 0, true},
        {"date itself in the small hours", window("22:00", "02:00", {}, {1}), 2024, 5, 1, 1, 0, 0, false},
        {"previous day across a month end", window("22:00", "02:00", {}, {30}), 2024, 5, 1, 1, 0, 0, true},
        {"previous day is a leap day", window("22:00", "02:00", {}, {29}), 2024, 3, 1, 1, 0, 0, true},
        {"previous day across the year end", window("22:00", "02:00", {"Sun"}, {31}), 2024, 1, 1, 1, 0, 0, true},
        {"both lists must hold", window("00:00", "23:59", {"Fri"}, {8}), 2024, 3, 8, 12, 0, 0, true},
        {"weekday holds, date does not", window("00:00", "23:59", {"Fri"}, {8}), 2024, 3, 15, 12, 0, 0, false},
        {"lower-case weekday", window("00:00", "23:59", {"mon"}), 2024, 3, 4, 12, 0, 0, true},
        {"upper-case weekday", window("00:00", "23:59", {"MON"}), 2024, 3, 4, 12, 0, 0, true},
        {"weekday written out", window("00:00", "23:59", {"Monday"}), 2024, 3, 4, 12, 0, 0, false},
        {"weekday initial", window("00:00", "23:59", {"M"}), 2024, 3, 4, 12, 0, 0, false},
        {"no such day of the month", window("00:00", "23:59", {}, {0, 32}), 2024, 3, 4, 12, 0, 0, false},
        {"unreadable start", window("24:00", "07:00"), 2024, 3, 4, 1, 0, 0, false},
        {"empty end", window("22:00", ""), 2024, 3, 4, 23, 0, 0, false},
    });
}

// The evening before is the previous calendar date. Counting 24 hours back instead lands two
// dates back in the first hour after a 23-hour day.
TEST(QuietHoursMatch, PreviousDayAfterDaylightSavingChanges) {
    {
        // On 31 March, 03:30 comes right after the skipped 02:00 hour and still belongs to the
        // night of Saturday the 30th, which both lists require.
        PinnedZone zone("Europe/Berlin");  // 2024-03-31 (Sunday) has 23 hours, 2024-10-27 has 25
        expect_cases({
            {"after the short day, by date", window("22:00", "07:00", {}, {31}), 2024, 4, 1, 0, 30, 0, true},
            {"after the short day, by weekday", window("22:00", "07:00", {"Sun"}), 2024, 4, 1, 0, 30, 0, true},
            {"after the short day, not two dates back", window("22:00", "07:00", {}, {30}), 2024, 4, 1, 0, 30, 0,
             false},
            {"in the short night itself", window("22:00", "07:00", {"Sat"}, {30}), 2024, 3, 31, 3, 30, 0, true},
            {"after the long day", window("22:00", "07:00", {"Sun"}, {27}), 2024, 10, 28, 0, 30, 0, true},
        });
        // Both passes of the repeated hour are inside 02:00..03:00, and neither inside 03:00..04:00.
        for (std::size_t which : {0u, 1u}) {
            // Both instants of 02:30 are checked, so a match that depended on the UTC offset
            // rather than the wall time would fail one of them.
            const LocalDateTime at = to_local(local_instant(2024, 10, 27, 2, 30, 0, which));
            EXPECT_TRUE(is_quiet_hours_active_at({window("02:00", "03:00")}, at)) << which;
            EXPECT_FALSE(is_quiet_hours_active_at({window("03:00", "04:00")}, at)) << which;
        }
    }
    {
        // The 8th runs from 01:00, so 01:15 falls in its first hour and still belongs to the night
        // of Saturday the 7th.
        PinnedZone zone("America/Santiago");  // 2024-09-08 (Sunday) starts at 01:00: 23 hours
        expect_cases({
            {"after the short day, by date", window("22:00", "07:00", {}, {8}), 2024, 9, 9, 0, 30, 0, true},
            {"after the short day, by weekday", window("22:00", "07:00", {"Sun"}), 2024, 9, 9, 0, 30, 0, true},
            {"after the short day, not two dates back", window("22:00", "07:00", {}, {7}), 2024, 9, 9, 0, 30, 0,
             false},
            {"first hour of the short day", window("22:00", "07:00", {"Sat"}, {7}), 2024, 9, 8, 1, 15, 0, true},
        });
        // 2024-04-06 (Saturday) 23:00..23:59 happens twice; a window to midnight covers both.
        for (std::size_t which : {0u, 1u}) {
            // The window 23:00 to 00:00 ends before it starts, so it runs to midnight and takes in
            // both passes of 23:30 on Saturday the 6th.
            const LocalDateTime at = to_local(local_instant(2024, 4, 6, 23, 30, 0, which));
            EXPECT_TRUE(is_quiet_hours_active_at({window("23:00", "00:00", {"Sat"}, {6})}, at)) << which;
        }
        // After the repeated hour, 00:30 on Sunday the 7th still falls in the night window of
        // Saturday the 6th.
        const LocalDateTime after = to_local(local_instant(2024, 4, 7, 0, 30));
        EXPECT_TRUE(is_quiet_hours_active_at({window("22:00", "07:00", {"Sat"}, {6})}, after));
    }
}

// At Monday the 4th 23:00, a rule with an empty or unreadable start is incomplete, while equal
// bounds are only inactive. The Tuesday rule is inactive because this night belongs to Monday. An
// end is reported only for active rules.
TEST(QuietHoursMatch, StatusListsNameEveryRuleAndTheCoveringOnes) {
    PinnedZone zone("Europe/Berlin");
    const std::vector<QuietHoursRule> rules = {
        window("22:00", "07:00"),      // covers 23:00
        window("", "07:00"),           // incomplete
        window("24:00", "07:00"),      // incomplete
        window("08:00", "08:00"),      // never
        window("23:00", "23:30"),      // covers 23:00
        window("21:00", "6:00", {"Tue"}),  // the 4th is a Monday
    };
    const LocalDateTime at = to_local(local_instant(2024, 3, 4, 23, 0));
    EXPECT_TRUE(is_quiet_hours_active_at(rules, at));
    // An empty rule list is never active.
    EXPECT_FALSE(is_quiet_hours_active_at({}, at));
    EXPECT_EQ(rule_stati_to_json(rule_stati_at(rules, at)).dump(),
              R"([{"end":"07:00","index":0,"status":"active"},{"end":null,"index":1,"status":"incomplete"},)"
              R"({"end":null,"index":2,"status":"incomplete"},{"end":null,"index":3,"status":"inactive"},)"
              R"({"end":"23:30","index":4,"status":"active"},{"end":null,"index":5,"status":"inactive"}])");
    // active_rules_at keeps only rules 0 and 4, each with its index in the full list.
    EXPECT_EQ(active_rules_to_json(active_rules_at(rules, at)).dump(),
              R"([{"end":"07:00","index":0},{"end":"23:30","index":4}])");
}

}  // namespace
}  // namespace quillomore
