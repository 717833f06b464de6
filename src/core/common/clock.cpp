/*
 * Reads CLOCK_REALTIME for the system clock. instance() hands out one shared, stateless
 * SystemClock, built on first use.
 */
#include "core/common/clock.hpp"

#include <ctime>

namespace quillomore {

Instant SystemClock::now_utc() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return Instant{static_cast<std::int64_t>(ts.tv_sec), static_cast<std::uint32_t>(ts.tv_nsec)};
}

const SystemClock& SystemClock::instance() {
    static const SystemClock clock;
    return clock;
}

}  // namespace quillomore
