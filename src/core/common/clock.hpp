#pragma once
// The one source of "now". Everything that needs the current time takes a Clock so tests
// can pin the instant.

#include <atomic>

#include "core/common/instant.hpp"

namespace quillomore {

class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now_utc() const = 0;
};

class SystemClock final : public Clock {
public:
    Instant now_utc() const override;
    static const SystemClock& instance();
};

// A clock that answers a set instant; tests move it by hand.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Instant at) : seconds_(at.seconds), nanos_(at.nanos) {}
    Instant now_utc() const override { return Instant{seconds_.load(), nanos_.load()}; }
    void set(Instant at) {
        seconds_ = at.seconds;
        nanos_ = at.nanos;
    }
    void advance_seconds(std::int64_t s) { seconds_ += s; }

private:
    std::atomic<std::int64_t> seconds_;
    std::atomic<std::uint32_t> nanos_;
};

}  // namespace quillomore
