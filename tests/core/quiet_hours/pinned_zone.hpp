#pragma once
// Time-zone pinning for the quiet-hours tests, and local wall times in the pinned zone.

#include <gtest/gtest.h>

#include "core/common/local_time.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::testing {

using PinnedZone = ScopedTimeZone;

// The instants of a local wall time in the pinned zone; `which` picks one of a repeated time.
inline Instant local_instant(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                             unsigned second = 0, std::size_t which = 0) {
    const auto found = local_to_utc(year, month, day, hour, minute, second);
    EXPECT_GT(found.size(), which) << year << "-" << month << "-" << day << " " << hour << ":" << minute;
    return found.size() > which ? found[which] : Instant{};
}

}  // namespace quillomore::testing
