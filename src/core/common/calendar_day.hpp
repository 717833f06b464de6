#pragma once
// Calendar arithmetic on plain dates, independent of any time zone.

#include <optional>

namespace quillomore {

struct CalendarDay {
    int year;
    unsigned month;  // 1..12
    unsigned day;    // 1..31
};

// The date after the given one (December 31 is followed by January 1 of the next year);
// nothing when that date lies outside the years 0000-9999.
std::optional<CalendarDay> next_calendar_day(CalendarDay day);

}  // namespace quillomore
