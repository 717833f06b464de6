#include "core/common/instant.hpp"

#include <gtest/gtest.h>

namespace quillomore {
namespace {

Instant at(int y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s, std::uint32_t ns = 0) {
    return *Instant::from_utc_fields(y, mo, d, h, mi, s, ns);
}

TEST(InstantFormat, FractionHasThreeSixOrNineDigitsOnlyWhenNeeded) {
    struct Case {
        std::uint32_t nanos;
        const char* json;
        const char* db;
    } cases[] = {
        {0, "2026-03-01T09:05:07Z", "2026-03-01T09:05:07+00:00"},
        {250'000'000, "2026-03-01T09:05:07.250Z", "2026-03-01T09:05:07.250+00:00"},
        {250'001'000, "2026-03-01T09:05:07.250001Z", "2026-03-01T09:05:07.250001+00:00"},
        {1, "2026-03-01T09:05:07.000000001Z", "2026-03-01T09:05:07.000000001+00:00"},
    };
    for (const auto& c : cases) {
        const Instant i = at(2026, 3, 1, 9, 5, 7, c.nanos);
        EXPECT_EQ(format_json_instant(i), c.json);
        EXPECT_EQ(format_db_instant(i), c.db);
    }
    EXPECT_EQ(format_utc_seconds_z(at(2026, 3, 1, 9, 5, 7, 999)), "2026-03-01T09:05:07Z");
    EXPECT_EQ(format_json_instant(at(1969, 12, 31, 23, 59, 59, 500'000'000)), "1969-12-31T23:59:59.500Z");
}

TEST(InstantParse, AcceptsOffsetsAndConvertsToUtc) {
    struct Case {
        const char* text;
        Instant expected;
    } cases[] = {
        {"2026-05-04T11:05:00+02:00", at(2026, 5, 4, 9, 5, 0)},
        {"2026-05-04T09:05:00.123Z", at(2026, 5, 4, 9, 5, 0, 123'000'000)},
        {"2026-05-04t09:05:00z", at(2026, 5, 4, 9, 5, 0)},
        {"2026-05-04 09:05:00-03:30", at(2026, 5, 4, 12, 35, 0)},
        {"2026-01-01T00:30:00+01:00", at(2025, 12, 31, 23, 30, 0)},
        {"2026-05-04T09:05:00.1234567891Z", at(2026, 5, 4, 9, 5, 0, 123'456'789)},
    };
    for (const auto& c : cases) {
        auto r = parse_rfc3339(c.text);
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
        EXPECT_EQ(*r, c.expected) << c.text;
    }
}

TEST(InstantParse, RefusesMalformedText) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "premature end of input"},
        {"tomorrow", "input contains invalid characters"},
        {"2026-05-04", "premature end of input"},
        {"2026-05-04T09:05:00", "premature end of input"},
        {"2026-05-04T09:05:00Z junk", "trailing input"},
        {"2026-13-04T09:05:00Z", "input is out of range"},
        {"2026-02-30T09:05:00Z", "input is out of range"},
        {"2026-05-04T24:00:00Z", "input is out of range"},
        {"2026-05-04T09:05:00+0200", "input contains invalid characters"},
    };
    for (const auto& c : cases) {
        auto r = parse_rfc3339(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error(), c.message) << c.text;
    }
}

TEST(InstantArithmetic, RefusesToLeaveTheRange) {
    const Instant i = at(2026, 5, 4, 9, 5, 0);
    EXPECT_FALSE(add_seconds(i, INT64_MAX).has_value());
    EXPECT_FALSE(add_seconds(i, INT64_MIN).has_value());
    EXPECT_FALSE(add_seconds(at(9999, 12, 31, 23, 59, 59), 1).has_value());
    EXPECT_EQ(*add_seconds(i, 60), at(2026, 5, 4, 9, 6, 0));
    // Text order of database instants equals time order.
    EXPECT_LT(format_db_instant(at(2026, 5, 4, 9, 5, 0)), format_db_instant(at(2026, 5, 4, 9, 5, 0, 1'000'000)));
}

}  // namespace
}  // namespace quillomore
