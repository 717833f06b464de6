#pragma once
// Pins the local time zone for one test and restores the previous TZ afterwards.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/common/local_time.hpp"

namespace quillomore::testing {

class PinnedZone {
public:
    explicit PinnedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~PinnedZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    PinnedZone(const PinnedZone&) = delete;
    PinnedZone& operator=(const PinnedZone&) = delete;

private:
    std::optional<std::string> old_;
};

// The instants of a local wall time in the pinned zone; `which` picks one of a repeated time.
inline Instant local_instant(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                             unsigned second = 0, std::size_t which = 0) {
    const auto found = local_to_utc(year, month, day, hour, minute, second);
    EXPECT_GT(found.size(), which) << year << "-" << month << "-" << day << " " << hour << ":" << minute;
    return found.size() > which ? found[which] : Instant{};
}

}  // namespace quillomore::testing
