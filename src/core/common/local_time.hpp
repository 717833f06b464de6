#pragma once
// Local (wall-clock) time, always through the C library so that TZ decides the zone and tests
// can pin one. Formatting uses the C locale whatever locale the process runs in.

#include <string>
#include <vector>

#include "core/common/instant.hpp"

namespace quillomore {

struct LocalDateTime {
    int year;
    unsigned month;    // 1..12
    unsigned day;      // 1..31
    unsigned hour;     // 0..23
    unsigned minute;   // 0..59
    unsigned second;   // 0..59
    unsigned weekday;  // 0 = Sunday
    long utc_offset_seconds;
};

LocalDateTime to_local(Instant at);

// Every instant whose local wall time is the given one, earliest first: none when the time is
// skipped by a clock change, two when it is repeated.
std::vector<Instant> local_to_utc(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                                  unsigned second);

// strftime of the local time in the C locale.
std::string format_local(Instant at, const char* format);

// "%Y-%m-%d" of the local date: the day key of snooze counts.
std::string local_date_key(Instant at);

}  // namespace quillomore
