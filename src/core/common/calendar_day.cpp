/*
 * Advances noon of the given UTC day by 86400 seconds and reads the date back, so month and year
 * ends come from chrono's calendar.
 */
#include "core/common/calendar_day.hpp"

#include "core/common/instant.hpp"

namespace quillomore {

std::optional<CalendarDay> next_calendar_day(CalendarDay day) {
    const auto noon = Instant::from_utc_fields(day.year, day.month, day.day, 12, 0, 0);
    if (!noon) return std::nullopt;
    const auto next = add_seconds(*noon, 86'400);
    if (!next) return std::nullopt;
    const UtcFields f = utc_fields(*next);
    return CalendarDay{f.year, f.month, f.day};
}

}  // namespace quillomore
