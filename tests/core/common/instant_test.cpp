/*
 * Checks Instant formatting, RFC 3339 parsing and bounded arithmetic. format_json_instant ends in
 * Z and format_db_instant ends in +00:00. Each adds a fraction of three, six or nine digits only
 * when the nanoseconds need it, while format_utc_seconds_z never writes one. parse_rfc3339 accepts
 * a T or a space, lower-case t and z, numeric offsets, and fractions of any length, and it returns
 * one of four fixed error texts. A seeded loop checks that both written forms read back to the
 * same instant.
 */
#include "core/common/instant.hpp"
#include "support/utc_instant.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillomore {
namespace {

using quillomore::testing::utc;

// The fraction uses the shortest width of three, six or nine digits that holds it exactly:
// 250'000'000 gives .250, 250'001'000 gives .250001, and 1 gives .000000001.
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
        const Instant i = utc(2026, 3, 1, 9, 5, 7, c.nanos);
        EXPECT_EQ(format_json_instant(i), c.json);
        EXPECT_EQ(format_db_instant(i), c.db);
    }
    // 999 ns is dropped, not rounded, so the seconds stay at :07.
    EXPECT_EQ(format_utc_seconds_z(utc(2026, 3, 1, 9, 5, 7, 999)), "2026-03-01T09:05:07Z");
    // An instant just before the Unix epoch keeps its own second and a .500 fraction. The negative
    // seconds are not rounded toward zero.
    EXPECT_EQ(format_json_instant(utc(1969, 12, 31, 23, 59, 59, 500'000'000)), "1969-12-31T23:59:59.500Z");
}

// Offsets are subtracted to reach UTC: 09:05-03:30 gives 12:35, and 00:30+01:00 falls back into
// the previous day and year. A ten-digit fraction is cut to nine digits, giving 123'456'789 ns.
TEST(InstantParse, AcceptsOffsetsAndConvertsToUtc) {
    struct Case {
        const char* text;
        Instant expected;
    } cases[] = {
        {"2026-05-04T11:05:00+02:00", utc(2026, 5, 4, 9, 5, 0)},
        {"2026-05-04T09:05:00.123Z", utc(2026, 5, 4, 9, 5, 0, 123'000'000)},
        {"2026-05-04t09:05:00z", utc(2026, 5, 4, 9, 5, 0)},
        {"2026-05-04 09:05:00-03:30", utc(2026, 5, 4, 12, 35, 0)},
        {"2026-01-01T00:30:00+01:00", utc(2025, 12, 31, 23, 30, 0)},
        {"2026-05-04T09:05:00.1234567891Z", utc(2026, 5, 4, 9, 5, 0, 123'456'789)},
    };
    for (const auto& c : cases) {
        auto r = parse_rfc3339(c.text);
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
        EXPECT_EQ(*r, c.expected) << c.text;
    }
}

// Unlike reply coercion, a date alone or a time with no offset is refused here. So is an offset
// written without a colon.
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

// Texts shaped like the program's own UTC spellings, where one character or one field is off.
TEST(InstantParse, NearlyPlainUtcTextsReadLikeAnyOther) {
    // An empty expected instant means parsing must fail with exactly the given message.
    struct Case {
        const char* text;
        std::optional<Instant> expected;
        const char* message;
    } cases[] = {
        {"2024-02-29T00:00:00+00:00", utc(2024, 2, 29, 0, 0, 0), ""},
        {"0000-01-01T00:00:00Z", utc(0, 1, 1, 0, 0, 0), ""},
        {"9999-12-31T23:59:59.999999999Z", utc(9999, 12, 31, 23, 59, 59, 999'999'999), ""},
        {"2026-05-04T09:05:00.5Z", utc(2026, 5, 4, 9, 5, 0, 500'000'000), ""},
        {"2026-05-04T09:05:00.0000000019+00:00", utc(2026, 5, 4, 9, 5, 0, 1), ""},
        {"2026-05-04T09:05:00.000+01:00", utc(2026, 5, 4, 8, 5, 0), ""},
        {"2026-05-04T09:05:00-00:00", utc(2026, 5, 4, 9, 5, 0), ""},
        {"2025-02-29T00:00:00Z", std::nullopt, "input is out of range"},
        {"2026-04-31T00:00:00+00:00", std::nullopt, "input is out of range"},
        {"2026-05-04T09:05:60Z", std::nullopt, "input is out of range"},
        {"2026-05-04T09:60:00Z", std::nullopt, "input is out of range"},
        {"2026-00-04T09:05:00Z", std::nullopt, "input is out of range"},
        {"2026-05-00T09:05:00Z", std::nullopt, "input is out of range"},
        {"2026-05-04T09:05:00.Z", std::nullopt, "input contains invalid characters"},
        {"2026-05-04T09:05:00.", std::nullopt, "premature end of input"},
        {"2026-05-04T09:05:00.123+00:0", std::nullopt, "premature end of input"},
        {"2026-05-04T09:05:00+00:00x", std::nullopt, "trailing input"},
        {"2026-05-04T09:05:00ZZ", std::nullopt, "trailing input"},
        {"2026-05-04T09:05:0aZ", std::nullopt, "input contains invalid characters"},
        {"2026/05-04T09:05:00Z", std::nullopt, "input contains invalid characters"},
        {"2026-05-04T09:05:00+24:00", std::nullopt, "input is out of range"},
    };
    for (const auto& c : cases) {
        auto r = parse_rfc3339(c.text);
        if (c.expected) {
            ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
            EXPECT_EQ(*r, *c.expected) << c.text;
        } else {
            ASSERT_FALSE(r.ok()) << c.text;
            EXPECT_EQ(r.error(), c.message) << c.text;
        }
    }
}

// Whatever the program writes, in either form, reads back as the same instant.
TEST(InstantParse, ReadsBackEveryWrittenInstant) {
    // Zero plus fractions that need three, six and nine digits, so each write width occurs.
    const std::uint32_t fractions[] = {0, 7'000'000, 123'456'000, 999'999'999, 1};
    // A fixed-seed linear congruential sequence makes every run draw the same 2000 instants, so
    // any failure can be reproduced.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    // The span counts both range ends, hence the +1. Drawing (state >> 11) % span and adding it to
    // kMinSeconds keeps every draw inside the Instant range.
    const std::uint64_t span = static_cast<std::uint64_t>(Instant::kMaxSeconds - Instant::kMinSeconds) + 1;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const auto seconds = Instant::kMinSeconds + static_cast<std::int64_t>((state >> 11) % span);
        const Instant written = *Instant::from_unix(seconds, fractions[i % 5]);
        for (const std::string& text : {format_db_instant(written), format_json_instant(written)}) {
            auto r = parse_rfc3339(text);
            ASSERT_TRUE(r.ok()) << text << ": " << r.error();
            EXPECT_EQ(*r, written) << text;
        }
    }
}

// add_seconds returns empty both on 64-bit overflow of the offset and when the result would pass
// the last allowed second. A minute added normally moves 09:05 to 09:06.
TEST(InstantArithmetic, RefusesToLeaveTheRange) {
    const Instant i = utc(2026, 5, 4, 9, 5, 0);
    EXPECT_FALSE(add_seconds(i, INT64_MAX).has_value());
    EXPECT_FALSE(add_seconds(i, INT64_MIN).has_value());
    EXPECT_FALSE(add_seconds(utc(9999, 12, 31, 23, 59, 59), 1).has_value());
    EXPECT_EQ(*add_seconds(i, 60), utc(2026, 5, 4, 9, 6, 0));
    // Text order of database instants equals time order.
    EXPECT_LT(format_db_instant(utc(2026, 5, 4, 9, 5, 0)), format_db_instant(utc(2026, 5, 4, 9, 5, 0, 1'000'000)));
}

}  // namespace
}  // namespace quillomore
