/*
 * Turns one typed line into a ParsedCommand using plain substring checks on a lower-cased copy.
 * parse_input trims and rejects empty text, and refuses a line that looks like a relative time but
 * yields none. It then picks note or reminder, sets the routing flag and attaches the due time.
 * parse_relative_due_at serves both the ambiguity check and the final due time, and tries "in N
 * m/h" before "tomorrow at 9".
 */
#include "core/task/parser/parse_input.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "core/common/calendar_day.hpp"
#include "core/common/local_time.hpp"
#include "core/common/unicode_text.hpp"

namespace quillomore::task::parser {
namespace {

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

void remove_first(std::string& text, std::string_view needle) {
    if (const auto at = text.find(needle); at != std::string::npos) text.erase(at, needle.size());
}

// The leading ASCII digits of `rest` as a signed 64-bit number; nothing when there are none
// or they exceed the range.
std::optional<std::int64_t> leading_number(std::string_view rest) {
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') break;
        // Either overflow ends the parse, so "99999999999999999999" gives nothing instead of a
        // wrapped value.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value)) {
            return std::nullopt;
        }
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

std::optional<Instant> now_plus(const Clock& clock, std::int64_t count, std::int64_t unit_seconds) {
    std::int64_t seconds = 0;
    if (__builtin_mul_overflow(count, unit_seconds, &seconds)) return std::nullopt;
    return add_seconds(clock.now_utc(), seconds);
}

std::optional<Instant> in_n_units(std::string_view lower, const Clock& clock) {
    static constexpr std::string_view kIn = "in ";
    // Only the first "in " counts, and digits must follow it directly: "in 15 min" reads 15, while
    // "in  15m" reads nothing.
    const auto at = lower.find(kIn);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = lower.substr(at + kIn.size());
    const auto count = leading_number(rest);
    if (!count) return std::nullopt;
    // The unit is whichever letter appears anywhere in the rest, minutes winning.
    if (contains(rest, "m")) return now_plus(clock, *count, 60);
    if (contains(rest, "h")) return now_plus(clock, *count, 3'600);
    return std::nullopt;
}

std::optional<Instant> tomorrow_at_nine(const Clock& clock) {
    const LocalDateTime today = to_local(clock.now_utc());
    const auto tomorrow = next_calendar_day({today.year, today.month, today.day});
    if (!tomorrow) return std::nullopt;
    const auto candidates = local_to_utc(tomorrow->year, tomorrow->month, tomorrow->day, 9, 0, 0);
    // A repeated or skipped 09:00 names no single moment, so it names none.
    if (candidates.size() != 1) return std::nullopt;
    return candidates.front();
}

}  // namespace

std::optional<Instant> parse_relative_due_at(std::string_view text, const Clock& clock) {
    const std::string lower = text::to_lower(text);
    if (auto due = in_n_units(lower, clock)) return due;
    if (contains(lower, "tomorrow at 9")) return tomorrow_at_nine(clock);
    return std::nullopt;
}

Result<ParsedCommand, CommandParseError> parse_input(std::string_view text, const Clock& clock) {
    const std::string_view trimmed = text::trim(text);
    if (trimmed.empty()) return err(CommandParseError::EmptyInput);
    const std::string lower = text::to_lower(trimmed);

    // Example: "talk in person to Sam" has both words but no number after "in ". No due time comes
    // out, so the line is rejected.
    if (contains(lower, " in ") && contains(lower, " to ") && !parse_relative_due_at(trimmed, clock)) {
        return err(CommandParseError::AmbiguousRelativeTime);
    }

    ParsedCommand parsed;
    if (lower.starts_with("note:") || lower.starts_with("#note")) {
        std::string title(trimmed);
        // Removes the first occurrence of each spelling. "#note  buy milk" becomes "buy milk"
        // after the trim, and "#note" alone becomes empty.
        remove_first(title, "Note:");
        remove_first(title, "note:");
        remove_first(title, "#note");
        title = std::string(text::trim(title));
        if (title.empty()) return err(CommandParseError::EmptyNoteTitle);
        parsed.title = std::move(title);
        parsed.kind = ParsedKind::Note;
    } else {
        parsed.title = std::string(trimmed);
        parsed.kind = ParsedKind::Reminder;
    }
    // Checked for both kinds; the title text is left unchanged.
    parsed.apple_route = lower.starts_with("apple:") || contains(lower, "#apple");
    // Passed the trimmed original, since parse_relative_due_at lower-cases it itself.
    parsed.due_at = parse_relative_due_at(trimmed, clock);
    return parsed;
}

}  // namespace quillomore::task::parser
