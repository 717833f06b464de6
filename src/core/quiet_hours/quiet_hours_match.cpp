/*
 * Parses "H:MM" bounds and tests rules against one local moment, then builds the per-rule lists
 * and their JSON. Each test goes through rule_matches, which parses the bounds again on every
 * call, moves the weekday and date back a day in the small hours of an overnight window, filters
 * by the day and date lists, and finally tests the minute range. moment_of derives the three
 * numbers once for each list.
 */
#include "core/quiet_hours/quiet_hours_match.hpp"

#include <algorithm>
#include <array>

namespace quillomore {
namespace {

constexpr std::array<std::string_view, 7> kWeekdayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// One or two ASCII digits from `pos`; advances `pos`.
std::optional<std::uint32_t> read_one_or_two_digits(std::string_view text, std::size_t& pos) {
    std::uint32_t value = 0;
    std::size_t digits = 0;
    // At most two digits are taken, so "123" yields 12 with pos left at the '3', which the caller
    // then rejects.
    while (pos < text.size() && digits < 2 && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + static_cast<std::uint32_t>(text[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

// Compares ASCII letters without case and requires the exact length, so "mon" and "MON" name
// Monday while "Monday" does not.
bool names_weekday(std::string_view entry, std::uint32_t weekday) {
    const std::string_view name = kWeekdayNames[weekday];
    if (entry.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(entry[i]) != lower(name[i])) return false;
    }
    return true;
}

// Example: 2024 and 2000 are leap years, 1900 is not.
bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned days_in_month(int year, unsigned month) {
    static constexpr std::array<unsigned, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : kDays[(month - 1) % 12];
}

// The day of the month of the calendar date before `at`'s date. Counting calendar days, not
// 24 hours back, keeps it right after a 23- or 25-hour day.
std::uint32_t previous_day_of_month(const LocalDateTime& at) {
    // Example: 1 March 2024 gives 29, and 1 January gives 31 from December of the year before.
    if (at.day > 1) return at.day - 1;
    const unsigned month = at.month == 1 ? 12 : at.month - 1;
    const int year = at.month == 1 ? at.year - 1 : at.year;
    return days_in_month(year, month);
}

struct Moment {
    std::uint32_t minute_of_day;
    std::uint32_t weekday;
    std::uint32_t day_of_month;
};

Moment moment_of(const LocalDateTime& at) {
    // Example: 22:30 gives minute 1350.
    return Moment{at.hour * 60 + at.minute, weekday_index_from_monday(at), at.day};
}

bool has_readable_bounds(const QuietHoursRule& rule) {
    return parse_hour_minute(rule.start).has_value() && parse_hour_minute(rule.end).has_value();
}

}  // namespace

std::optional<std::uint32_t> parse_hour_minute(std::string_view text) {
    std::size_t pos = 0;
    const auto hour = read_one_or_two_digits(text, pos);
    // Example: "7:05" and "7:5" both give 425, while "24:00", "7" and "7:05 " are rejected.
    if (!hour || *hour > 23 || pos >= text.size() || text[pos] != ':') return std::nullopt;
    ++pos;
    const auto minute = read_one_or_two_digits(text, pos);
    if (!minute || *minute > 59 || pos != text.size()) return std::nullopt;
    return *hour * 60 + *minute;
}

// Maps a Sunday-first count to a Monday-first one: 0 becomes 6 and 1 becomes 0.
std::uint32_t weekday_index_from_monday(const LocalDateTime& at) { return (at.weekday + 6) % 7; }

bool rule_matches(const QuietHoursRule& rule, std::uint32_t minute_of_day, std::uint32_t weekday,
                  std::uint32_t day_of_month, const LocalDateTime& at) {
    const auto start = parse_hour_minute(rule.start);
    const auto end = parse_hour_minute(rule.end);
    if (!start || !end) return false;

    // The small hours of a window that runs past midnight belong to the evening before.
    if (minute_of_day < *start && *end < *start) {
        weekday = (weekday + 6) % 7;
        day_of_month = previous_day_of_month(at);
    }
    // An empty day list or an empty date list puts no limit on the day.
    if (!rule.days.empty() &&
        std::none_of(rule.days.begin(), rule.days.end(),
                     [&](const std::string& entry) { return names_weekday(entry, weekday); })) {
        return false;
    }
    if (!rule.dates.empty() && std::find(rule.dates.begin(), rule.dates.end(), day_of_month) == rule.dates.end()) {
        return false;
    }
    // When start equals end, this range is empty, so such a rule never matches.
    if (*start <= *end) return *start <= minute_of_day && minute_of_day < *end;
    // Example: 22:00–06:00 covers minutes 1320..1439 and 0..359.
    return minute_of_day >= *start || minute_of_day < *end;
}

bool is_quiet_hours_active_at(const std::vector<QuietHoursRule>& rules, const LocalDateTime& at) {
    const Moment m = moment_of(at);
    // any_of stops at the first rule that matches.
    return std::any_of(rules.begin(), rules.end(), [&](const QuietHoursRule& rule) {
        return rule_matches(rule, m.minute_of_day, m.weekday, m.day_of_month, at);
    });
}

std::string_view rule_status_name(RuleStatus status) {
    switch (status) {
        case RuleStatus::Active: return "active";
        case RuleStatus::Inactive: return "inactive";
        case RuleStatus::Incomplete: return "incomplete";
    }
    // Reached only for a value outside the three enumerators.
    return "incomplete";
}

std::vector<RuleState> rule_stati_at(const std::vector<QuietHoursRule>& rules, const LocalDateTime& at) {
    const Moment m = moment_of(at);
    std::vector<RuleState> out;
    out.reserve(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const QuietHoursRule& rule = rules[i];
        // A rule with an unreadable bound can never match, so it is labelled incomplete instead of
        // inactive.
        if (!has_readable_bounds(rule)) {
            out.push_back({i, RuleStatus::Incomplete, std::nullopt});
        } else if (rule_matches(rule, m.minute_of_day, m.weekday, m.day_of_month, at)) {
            // The end is answered as stored, so "6:00" stays "6:00".
            out.push_back({i, RuleStatus::Active, rule.end});
        } else {
            out.push_back({i, RuleStatus::Inactive, std::nullopt});
        }
    }
    return out;
}

// Rules with unreadable bounds never appear here, and each index counts positions in the full
// list, skipped rules included.
std::vector<ActiveRule> active_rules_at(const std::vector<QuietHoursRule>& rules, const LocalDateTime& at) {
    const Moment m = moment_of(at);
    std::vector<ActiveRule> out;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rule_matches(rules[i], m.minute_of_day, m.weekday, m.day_of_month, at)) out.push_back({i, rules[i].end});
    }
    return out;
}

json::OrderedJson rule_stati_to_json(const std::vector<RuleState>& stati) {
    json::OrderedJson out = json::OrderedJson::array();
    for (const RuleState& s : stati) {
        json::OrderedJson item = json::OrderedJson::object();
        // The end is null for inactive and incomplete rules.
        item["end"] = s.end ? json::OrderedJson(*s.end) : json::OrderedJson(nullptr);
        item["index"] = s.index;
        item["status"] = rule_status_name(s.status);
        out.push_back(std::move(item));
    }
    return out;
}

json::OrderedJson active_rules_to_json(const std::vector<ActiveRule>& active) {
    json::OrderedJson out = json::OrderedJson::array();
    for (const ActiveRule& a : active) {
        json::OrderedJson item = json::OrderedJson::object();
        item["end"] = a.end;
        item["index"] = a.index;
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace quillomore
