#pragma once
// A UTC instant with nanosecond resolution, limited to the years 0000-9999 so that
// every instant has exactly one RFC 3339 spelling.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "core/common/result.hpp"

namespace quillomore {

struct Instant {
    std::int64_t seconds = 0;  // since 1970-01-01T00:00:00Z
    std::uint32_t nanos = 0;   // 0..999'999'999

    friend auto operator<=>(const Instant&, const Instant&) = default;
    friend bool operator==(const Instant&, const Instant&) = default;

    static constexpr std::int64_t kMinSeconds = -62167219200;  // 0000-01-01T00:00:00Z
    static constexpr std::int64_t kMaxSeconds = 253402300799;  // 9999-12-31T23:59:59Z

    static std::optional<Instant> from_unix(std::int64_t seconds, std::uint32_t nanos = 0);
    // Civil UTC fields; answers nothing when they name no valid instant in range.
    static std::optional<Instant> from_utc_fields(int year, unsigned month, unsigned day, unsigned hour,
                                                  unsigned minute, unsigned second, std::uint32_t nanos = 0);
};

// Checked arithmetic: answers nothing instead of leaving the representable range.
std::optional<Instant> add_seconds(Instant at, std::int64_t seconds);
// Whole-second difference a - b, rounded toward negative infinity.
std::int64_t seconds_between(Instant a, Instant b);

struct UtcFields {
    int year;
    unsigned month, day, hour, minute, second;
    std::uint32_t nanos;
    unsigned weekday;  // 0 = Sunday
};
UtcFields utc_fields(Instant at);

enum class OffsetStyle { Z, PlusZero };

// "YYYY-MM-DDTHH:MM:SS", a fraction of 3, 6 or 9 digits only when the sub-second part is
// not zero, then "Z" or "+00:00".
std::string format_rfc3339(Instant at, OffsetStyle style);
// The same text appended to `out`; for writers of many instants.
void append_rfc3339(std::string& out, Instant at, OffsetStyle style);
inline std::string format_json_instant(Instant at) { return format_rfc3339(at, OffsetStyle::Z); }
inline std::string format_db_instant(Instant at) { return format_rfc3339(at, OffsetStyle::PlusZero); }
// "%Y-%m-%dT%H:%M:%SZ": whole seconds, the fraction dropped.
std::string format_utc_seconds_z(Instant at);

// Reads an RFC 3339 date-time with an offset ("Z" or "+HH:MM"/"-HH:MM") and converts it to
// UTC. Also accepted: a lower-case "t" or a blank between date and time, a lower-case "z".
// The error texts are the date-time parser's messages shown to users.
Result<Instant, std::string> parse_rfc3339(std::string_view text);

}  // namespace quillomore
