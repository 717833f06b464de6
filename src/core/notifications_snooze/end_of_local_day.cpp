#include "core/notifications_snooze/end_of_local_day.hpp"

#include "core/common/calendar_day.hpp"
#include "core/common/local_time.hpp"

namespace quillomore::notifications_snooze {

Instant end_of_local_calendar_day_utc(const Clock& clock) {
    const Instant now = clock.now_utc();
    const LocalDateTime local = to_local(now);
    if (const auto tomorrow = next_calendar_day({local.year, local.month, local.day})) {
        const auto midnights = local_to_utc(tomorrow->year, tomorrow->month, tomorrow->day, 0, 0, 0);
        if (!midnights.empty()) return midnights.front();
    }
    // Only the very end of the representable range has no day after it.
    return add_seconds(now, 86'400).value_or(Instant{Instant::kMaxSeconds, 999'999'999});
}

}  // namespace quillomore::notifications_snooze
