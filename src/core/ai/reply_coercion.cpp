/*
 * Turns a model reply into a title and a UTC due time. coerce_ai_parse_content trims the reply and
 * cuts out the first balanced brace-delimited object. It tries that text with trailing commas
 * removed, then as cut, reads title and due loosely, and normalises the due text. A missing or
 * unreadable due falls back to the caller's text. find_candidate_object and repair_trailing_commas
 * share one scanner that keeps quoted string content out of brace and comma handling.
 */
#include "core/ai/reply_coercion.hpp"

#include <array>
#include <cctype>
#include <optional>

#include "core/common/instant.hpp"
#include "core/common/strict_json.hpp"
#include "core/common/unicode_text.hpp"

namespace quillomore::ai {
namespace {

// Either field may be absent; a JSON null also leaves it empty.
struct Loose {
    std::optional<std::string> title;
    std::optional<std::string> due;
};

// Text or null; anything else makes the reading fail.
bool read_text_or_null(const json::WireJson& v, std::optional<std::string>& out) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

std::optional<Loose> read_loose(std::string_view text) {
    auto parsed = json::parse_strict(text);
    if (!parsed) return std::nullopt;
    const json::WireJson& v = *parsed;
    Loose loose;
    if (v.is_object()) {
        // Any of these keys is accepted as the due time, but a second title or a second due alias,
        // such as both due and dueDate, fails the whole reading. Keys not listed are ignored.
        static constexpr std::array<std::string_view, 5> kDueNames = {"dueAtIso", "due", "due_at", "dueDate",
                                                                      "due_at_iso"};
        bool seen_title = false, seen_due = false;
        for (const auto& [key, member] : v.items()) {
            if (key == "title") {
                if (seen_title || !read_text_or_null(member, loose.title)) return std::nullopt;
                seen_title = true;
                continue;
            }
            for (std::string_view name : kDueNames) {
                if (key == name) {
                    if (seen_due || !read_text_or_null(member, loose.due)) return std::nullopt;
                    seen_due = true;
                    break;
                }
            }
        }
        return loose;
    }
    if (v.is_array()) {
        // An array is read by position as [title] or [title, due]. An empty array, or one with
        // more than two elements, fails.
        if (v.empty() || v.size() > 2) return std::nullopt;
        if (!read_text_or_null(v[0], loose.title)) return std::nullopt;
        if (v.size() == 2 && !read_text_or_null(v[1], loose.due)) return std::nullopt;
        return loose;
    }
    // Strings, numbers, booleans and null at the top level all fail.
    return std::nullopt;
}

// Fixed-width digits at `pos`; -1 when they are not all digits.
int digits(std::string_view s, std::size_t pos, std::size_t count) {
    // Also returns -1 when the span runs past the end of the text.
    if (pos + count > s.size()) return -1;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "YYYY-MM-DD" followed by `sep` "HH:MM" and, when `with_seconds`, ":SS", as UTC; or the date
// alone at noon UTC when `sep` is 0.
std::optional<Instant> parse_naive(std::string_view s, char sep, bool with_seconds) {
    // Accepted lengths are 10 for the date alone, 16 with HH:MM and 19 with :SS. Any other length
    // fails before positions are read, so the index checks below stay in range.
    const std::size_t expected = sep == 0 ? 10 : (with_seconds ? 19 : 16);
    if (s.size() != expected) return std::nullopt;
    const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
    if (year < 0 || month < 0 || day < 0 || s[4] != '-' || s[7] != '-') return std::nullopt;
    // These defaults put a date-only value at noon.
    int hour = 12, minute = 0, second = 0;
    if (sep != 0) {
        if (s[10] != sep || s[13] != ':') return std::nullopt;
        hour = digits(s, 11, 2);
        minute = digits(s, 14, 2);
        if (hour < 0 || minute < 0) return std::nullopt;
        if (with_seconds) {
            if (s[16] != ':') return std::nullopt;
            second = digits(s, 17, 2);
            if (second < 0) return std::nullopt;
        }
    }
    // Field ranges are not checked here; from_utc_fields decides whether the fields form an
    // instant.
    return Instant::from_utc_fields(year, static_cast<unsigned>(month), static_cast<unsigned>(day),
                                    static_cast<unsigned>(hour), static_cast<unsigned>(minute),
                                    static_cast<unsigned>(second));
}

// Walks a candidate with the JSON string state: `on_char(index, in_string)` sees every byte.
template <class OnChar>
void scan_with_string_state(std::string_view s, OnChar&& on_char) {
    bool in_string = false, escaped = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // was_in_string makes a closing quote count as string content, and the c == '"' test does
        // the same for an opening quote. Every quote byte is therefore in-string, and an escaped
        // quote keeps the string open.
        const bool was_in_string = in_string;
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        }
        // A false return from on_char stops the walk at that byte.
        if (!on_char(i, was_in_string || c == '"')) return;
    }
}

}  // namespace

nlohmann::ordered_json to_json(const AiParseResponse& response) {
    nlohmann::ordered_json out;
    out["title"] = response.title;
    out["dueAtIso"] = response.due_at_iso;
    return out;
}

std::string_view find_candidate_object(std::string_view trimmed) {
    const std::size_t open = trimmed.find('{');
    // With no '{', or with braces that never balance, the whole trimmed reply is the candidate.
    // For example, Sure: {"title":"a {b}"} thanks yields {"title":"a {b}"}, because the braces
    // inside the string are skipped.
    if (open == std::string_view::npos) return trimmed;
    const std::string_view rest = trimmed.substr(open);
    int depth = 0;
    std::optional<std::size_t> close;
    scan_with_string_state(rest, [&](std::size_t i, bool in_string) {
        if (in_string) return true;
        if (rest[i] == '{') ++depth;
        // Depth counts only braces outside strings. The first return to zero ends the object, so
        // anything after it, including a second object, is ignored.
        if (rest[i] == '}' && --depth == 0) {
            close = i;
            return false;
        }
        return true;
    });
    return close ? rest.substr(0, *close + 1) : trimmed;
}

std::string repair_trailing_commas(std::string_view candidate) {
    std::string out;
    out.reserve(candidate.size());
    scan_with_string_state(candidate, [&](std::size_t i, bool in_string) {
        if (!in_string && candidate[i] == ',') {
            // A comma outside strings is dropped when the next non-space byte closes an object or
            // array; for example, {"a":1, } becomes {"a":1 }. Commas inside strings are kept.
            const std::string_view after = text::trim_start(candidate.substr(i + 1));
            if (!after.empty() && (after.front() == '}' || after.front() == ']')) return true;  // dropped
        }
        out.push_back(candidate[i]);
        return true;
    });
    return out;
}

std::optional<std::string> normalize_due_text(std::string_view due) {
    // A text without an offset is read as UTC, never as local time.
    if (auto at = parse_rfc3339(due)) return format_utc_seconds_z(*at);
    // These forms are tried in order after RFC 3339: T with seconds, space with seconds, T without
    // seconds, space without seconds, then the date alone. For example, a 16-byte value with a
    // space separator matches the fourth form and is written with ":00" seconds and a Z.
    for (auto [sep, with_seconds] : {std::pair{'T', true}, {' ', true}, {'T', false}, {' ', false}, {'\0', false}}) {
        if (auto at = parse_naive(due, sep, with_seconds)) return format_utc_seconds_z(*at);
    }
    return std::nullopt;
}

Result<AiParseResponse, std::string> coerce_ai_parse_content(std::string_view reply, std::string_view fallback_due) {
    const std::string_view trimmed = text::trim(reply);
    const std::string_view candidate = find_candidate_object(trimmed);
    // If the repaired text does not read, the candidate as cut is tried before giving up with
    // kReplyNotJson.
    std::optional<Loose> loose = read_loose(repair_trailing_commas(candidate));
    if (!loose) loose = read_loose(candidate);
    if (!loose) return err(std::string(kReplyNotJson));

    // An absent or null title, or one that is only whitespace, counts as an empty title.
    const std::string_view title = loose->title ? text::trim(*loose->title) : std::string_view{};
    if (title.empty()) return err(std::string(kReplyEmptyTitle));

    std::string due_at(fallback_due);
    // A due value that is absent, null, blank or in no accepted form leaves the fall-back in place
    // rather than failing.
    if (loose->due) {
        const std::string_view due = text::trim(*loose->due);
        if (!due.empty()) {
            if (auto normalized = normalize_due_text(due)) due_at = std::move(*normalized);
        }
    }
    return AiParseResponse{std::string(title), std::move(due_at)};
}

}  // namespace quillomore::ai
