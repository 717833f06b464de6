#pragma once

#include "core/common/clock.hpp"
#include "core/common/instant.hpp"

namespace quillomore::notifications_snooze {

// The start of the next local calendar day as a UTC instant. When the clocks fall back across
// that midnight it answers the earlier of the two; when the midnight is skipped, now + 24 h.
Instant end_of_local_calendar_day_utc(const Clock& clock);

}  // namespace quillomore::notifications_snooze
