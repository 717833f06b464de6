#pragma once
// UTC instants from their civil fields, for tests that name moments by hand.

#include <cstdint>

#include "core/common/instant.hpp"

namespace quillomore::testing {

inline Instant utc(int year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second = 0,
                   std::uint32_t nanos = 0) {
    return *Instant::from_utc_fields(year, month, day, hour, minute, second, nanos);
}

}  // namespace quillomore::testing
