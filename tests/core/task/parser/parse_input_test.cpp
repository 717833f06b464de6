/*
 * Tests parse_input, which turns typed text into a title, a note or reminder kind, an optional due
 * instant and an apple_route flag, against a fixed clock with the zone pinned to Berlin. A table
 * drives most cases through expect_parse. Further tests check the user-facing error texts, the
 * tomorrow-at-9 rule across clock changes and zones, the end of the time range, and the Unicode
 * lower-casing and trimming from unicode_text.
 */
#include "core/task/parser/parse_input.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <variant>

#include "core/common/unicode_text.hpp"
#include "support/pinned_env.hpp"
#include "support/utc_instant.hpp"

namespace quillomore::task::parser {

// gtest uses this to print ParsedCommand values in failure messages; due_at shows as a JSON
// instant or none.
void PrintTo(const ParsedCommand& c, std::ostream* os) {
    *os << "{title=\"" << c.title << "\", kind=" << (c.kind == ParsedKind::Note ? "Note" : "Reminder")
        << ", due_at=" << (c.due_at ? format_json_instant(*c.due_at) : "none")
        << ", apple_route=" << c.apple_route << "}";
}

namespace {

using quillomore::testing::utc;

using Expected = std::variant<CommandParseError, ParsedCommand>;

void expect_parse(std::string_view text, const Clock& clock, const Expected& expected) {
    // Expected errors compare only debug names. A streamed message is built only when its
    // assertion fails, so got.value() is read only when parsing did succeed, and
    // display(got.error()) only when it failed. ASSERT returns from this helper alone, so the
    // table goes on to its next case.
    const auto got = parse_input(text, clock);
    if (const auto* error = std::get_if<CommandParseError>(&expected)) {
        ASSERT_FALSE(got.ok()) << "input: " << text << "\n  got: " << ::testing::PrintToString(got.value());
        EXPECT_EQ(debug_name(got.error()), debug_name(*error)) << "input: " << text;
    } else {
        ASSERT_TRUE(got.ok()) << "input: " << text << "\n  error: " << display(got.error());
        EXPECT_EQ(*got, std::get<ParsedCommand>(expected)) << "input: " << text;
    }
}

class ParseInputTest : public ::testing::Test {
protected:
    quillomore::testing::ScopedTimeZone zone_{"Europe/Berlin"};
    // 12:00 local time in Berlin (summer time).
    const Instant now_ = utc(2026, 5, 4, 10, 0);
    // Built from now_, which is declared first, so later() offsets start from the same instant the
    // parser sees.
    FixedClock clock_{now_};

    // The result is dereferenced unchecked, so only offsets that stay in range belong here.
    Instant later(std::int64_t seconds) const { return *add_seconds(now_, seconds); }
};

TEST_F(ParseInputTest, TableOfTypedCommands) {
    using K = ParsedKind;
    const Instant tomorrow_nine = utc(2026, 5, 5, 7, 0);  // 09:00 CEST
    // Notes: the prefix test ignores case, so NOTE: still makes a note, but only the spellings
    // note:, Note: and #note are cut from the title, wherever they stand. That cut is what leaves
    // the double space in call  the bank. A note can still carry a due time.
    struct Case {
        std::string_view text;
        // Relative times: digits are read in base ten, so 007m is 420 seconds. An m anywhere after
        // them means minutes ahead of any h, which is why call in 2 hours to move the meeting gets
        // 120 seconds from the m in move. With no unit, as in 3 days, or no digits after the first
        // in, as in cabin, there is no due time. When such text also holds the word to, these
        // cases give AmbiguousRelativeTime instead.
        Expected expected;
    } cases[] = {
        // Empty input, including blanks that are not ASCII.
        {"   ", CommandParseError::EmptyInput},
        {"\u3000\u00a0\t\n\u2003", CommandParseError::EmptyInput},
        // Notes.
        {"Note:", CommandParseError::EmptyNoteTitle},
        {"#note   ", CommandParseError::EmptyNoteTitle},
        {"note:\u00a0\u3000", CommandParseError::EmptyNoteTitle},
        {"Note: buy milk", ParsedCommand{"buy milk", K::Note, {}, false}},
        {"#note buy milk", ParsedCommand{"buy milk", K::Note, {}, false}},
        {"NOTE: buy milk", ParsedCommand{"NOTE: buy milk", K::Note, {}, false}},
        {"note: call Note: the bank", ParsedCommand{"call  the bank", K::Note, {}, false}},
        {"\u00a0Note:\u3000buy milk\u2003", ParsedCommand{"buy milk", K::Note, {}, false}},
        {"note: call in 5m", ParsedCommand{"call in 5m", K::Note, later(300), false}},
        // Relative times: the first "in ", digits right after it, the unit anywhere after.
        {"pay rent in 10m", ParsedCommand{"pay rent in 10m", K::Reminder, later(600), false}},
        {"stretch in 2h", ParsedCommand{"stretch in 2h", K::Reminder, later(7200), false}},
        {"stretch in 2 hours", ParsedCommand{"stretch in 2 hours", K::Reminder, later(7200), false}},
        {"call in 2 hours to move the meeting",
         ParsedCommand{"call in 2 hours to move the meeting", K::Reminder, later(120), false}},
        {"STRETCH IN 3H", ParsedCommand{"STRETCH IN 3H", K::Reminder, later(10'800), false}},
        {"ÉTÉ IN 5M", ParsedCommand{"ÉTÉ IN 5M", K::Reminder, later(300), false}},
        {"now in 0m", ParsedCommand{"now in 0m", K::Reminder, now_, false}},
        {"in 007m", ParsedCommand{"in 007m", K::Reminder, later(420), false}},
        {"check in 3 days", ParsedCommand{"check in 3 days", K::Reminder, {}, false}},
        {"cabin in 5m", ParsedCommand{"cabin in 5m", K::Reminder, {}, false}},
        {"walk to the park in the evening", CommandParseError::AmbiguousRelativeTime},
        {"go to the cabin in 5m", CommandParseError::AmbiguousRelativeTime},
        {"walk to the park in 20m", ParsedCommand{"walk to the park in 20m", K::Reminder, later(1200), false}},
        // Tomorrow at nine, whatever follows the 9.
        {"call mom tomorrow at 9", ParsedCommand{"call mom tomorrow at 9", K::Reminder, tomorrow_nine, false}},
        {"Tomorrow At 9:30", ParsedCommand{"Tomorrow At 9:30", K::Reminder, tomorrow_nine, false}},
        {"tomorrow at 10", ParsedCommand{"tomorrow at 10", K::Reminder, {}, false}},
        {"go to gym tomorrow at 9 in the morning",
         ParsedCommand{"go to gym tomorrow at 9 in the morning", K::Reminder, tomorrow_nine, false}},
        // Numbers beyond any instant: no crash, no wrap-around, the rule just gives nothing.
        {"in 99999999999999999999m", ParsedCommand{"in 99999999999999999999m", K::Reminder, {}, false}},
        {"in 9223372036854775807m", ParsedCommand{"in 9223372036854775807m", K::Reminder, {}, false}},
        {"in 9223372036854775807h", ParsedCommand{"in 9223372036854775807h", K::Reminder, {}, false}},
        {"in 153722867280912930m", ParsedCommand{"in 153722867280912930m", K::Reminder, {}, false}},
        {"in 99999999999999999999m tomorrow at 9",
         ParsedCommand{"in 99999999999999999999m tomorrow at 9", K::Reminder, tomorrow_nine, false}},
        {"move it to 3 in 99999999999999999999m", CommandParseError::AmbiguousRelativeTime},
        // Routing tag, kept in the title.
        {"apple: buy milk", ParsedCommand{"apple: buy milk", K::Reminder, {}, true}},
        {"APPLE: buy milk", ParsedCommand{"APPLE: buy milk", K::Reminder, {}, true}},
        {"buy milk #apple", ParsedCommand{"buy milk #apple", K::Reminder, {}, true}},
        {"pineapple: no", ParsedCommand{"pineapple: no", K::Reminder, {}, false}},
        {"#note fruit #Apple in 1h", ParsedCommand{"fruit #Apple in 1h", K::Note, later(3600), true}},
    };
    // 153722867280912930 × 60 = 9223372036854775800 still fits a signed 64-bit value yet gives no
    // instant, while tomorrow at 9 still applies after the in-rule gives nothing. A leading apple:
    // in any case, or #apple anywhere, sets the route flag and stays in the title; pineapple: does
    // not.
    for (const auto& c : cases) expect_parse(c.text, clock_, c.expected);
}

TEST_F(ParseInputTest, ErrorTextsAreTheUserFacingOnes) {
    // Each CommandParseError has a display text for the user, separate from the debug name the
    // table compares.
    EXPECT_EQ(display(parse_input(" ", clock_).error()), "command is empty");
    EXPECT_EQ(display(parse_input("#note", clock_).error()), "missing reminder details after note prefix");
    EXPECT_EQ(display(parse_input("walk to it in a bit", clock_).error()),
              "could not parse relative time from command");
}

TEST_F(ParseInputTest, TomorrowAtNineFollowsTheLocalCalendarAcrossClockChanges) {
    struct Case {
        const char* zone;
        Instant now;
        std::optional<Instant> expected;
    } cases[] = {
        // Saturday before summer time starts: Sunday 09:00 is already CEST.
        {"Europe/Berlin", utc(2026, 3, 28, 12, 0), utc(2026, 3, 29, 7, 0)},
        // Saturday before summer time ends: Sunday 09:00 is CET again.
        {"Europe/Berlin", utc(2026, 10, 24, 12, 0), utc(2026, 10, 25, 8, 0)},
        // Late evening in Santiago is already the next day in UTC; tomorrow is local.
        {"America/Santiago", utc(2026, 5, 5, 2, 0), utc(2026, 5, 5, 13, 0)},
        // Santiago's own change days (midnight changes, 09:00 is unique).
        {"America/Santiago", utc(2026, 9, 5, 12, 0), utc(2026, 9, 6, 12, 0)},
        {"America/Santiago", utc(2026, 4, 4, 12, 0), utc(2026, 4, 5, 13, 0)},
        // New Year's Eve.
        {"Europe/Berlin", utc(2026, 12, 31, 20, 0), utc(2027, 1, 1, 8, 0)},
        // A zone that changes its clocks at 09:00: skipped, then repeated, so no single instant.
        {"XST-1XDT,M3.5.0/9,M10.5.0/10", utc(2026, 3, 28, 12, 0), std::nullopt},
        {"XST-1XDT,M3.5.0/9,M10.5.0/10", utc(2026, 10, 24, 12, 0), std::nullopt},
        {"XST-1XDT,M3.5.0/9,M10.5.0/10", utc(2026, 10, 25, 12, 0), utc(2026, 10, 26, 8, 0)},
    };
    // Each case swaps the fixture's zone and clock. The expected value is local 09:00 on the next
    // local day, at that day's offset. From Santiago at 02:00 UTC, which is 22:00 local, the next
    // local day's 09:00 at UTC-4 is 13:00 UTC. The day after the XST change, UTC+1 gives 08:00
    // UTC.
    for (const auto& c : cases) {
        zone_.set(c.zone);
        clock_.set(c.now);
        const auto due = parse_relative_due_at("tomorrow at 9", clock_);
        // Presence is asserted first, so *c.expected is only read when both sides hold a value.
        ASSERT_EQ(due.has_value(), c.expected.has_value()) << c.zone << " at " << format_json_instant(c.now);
        if (due) {
            EXPECT_EQ(format_json_instant(*due), format_json_instant(*c.expected)) << c.zone;
        }
    }
}

TEST_F(ParseInputTest, RelativeMinutesNearTheEndOfTimeGiveNothing) {
    // Thirty seconds before the last representable second: adding 60 passes it, so in 1m gives
    // nothing, while in 0m is the clock itself.
    clock_.set(Instant{Instant::kMaxSeconds - 30, 0});
    EXPECT_FALSE(parse_relative_due_at("in 1m", clock_).has_value());
    EXPECT_TRUE(parse_relative_due_at("in 0m", clock_).has_value());
    // The last day of year 9999 has no tomorrow.
    EXPECT_FALSE(parse_relative_due_at("tomorrow at 9", clock_).has_value());
}

TEST(UnicodeText, LowerCasesAndTrimsByUnicodeRules) {
    // The final Σ of a word lowers to ς and the others to σ; ß is already lower case and stays.
    EXPECT_EQ(text::to_lower("ΣΑΣ ÀÉÎ Straße"), "σας àéî straße");
    EXPECT_EQ(text::to_lower("\u0130"), "i\u0307");  // full mapping, not one code point to one
    EXPECT_EQ(text::to_lower("\u212a"), "k");          // the Kelvin sign lower-cases to ASCII
    // Trimming removes Unicode white space such as U+2028, U+00A0 and U+0085 from both ends but
    // keeps the ideographic space inside.
    EXPECT_EQ(text::trim("\u2028\u00a0 a\u3000b \u0085"), "a\u3000b");
    EXPECT_EQ(text::trim("\u200b"), "\u200b");  // zero width space is not white space
    EXPECT_EQ(text::trim("\xff "), "\xff");    // a stray byte stops the trim
}

}  // namespace
}  // namespace quillomore::task::parser
