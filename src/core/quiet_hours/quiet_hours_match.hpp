#pragma once
// Whether quiet-hours rules cover a local moment, and the per-rule status lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/local_time.hpp"
#include "core/quiet_hours/quiet_hours_rule.hpp"

namespace quillomore {

// Minutes since midnight of an "H:MM"/"HH:MM" text (hour 0..23, minute 0..59, one or two
// digits each, nothing else); nothing when the text does not fit.
std::optional<std::uint32_t> parse_hour_minute(std::string_view text);

// Monday 0 .. Sunday 6.
std::uint32_t weekday_index_from_monday(const LocalDateTime& at);

// Whether `rule` covers the moment. `minute_of_day` is hour * 60 + minute, `weekday` counts
// from Monday 0, `day_of_month` is 1..31; all three come from `at`. The start is included and
// the end excluded. Before the end of a window that began the evening before, the day lists are
// tested against the previous calendar day: its date and weekday together.
bool rule_matches(const QuietHoursRule& rule, std::uint32_t minute_of_day, std::uint32_t weekday,
                  std::uint32_t day_of_month, const LocalDateTime& at);

bool is_quiet_hours_active_at(const std::vector<QuietHoursRule>& rules, const LocalDateTime& at);

enum class RuleStatus { Active, Inactive, Incomplete };
std::string_view rule_status_name(RuleStatus status);  // "active", "inactive", "incomplete"

struct RuleState {
    std::size_t index;
    RuleStatus status;
    std::optional<std::string> end;  // the rule's end text while active
};

struct ActiveRule {
    std::size_t index;
    std::string end;
};

std::vector<RuleState> rule_stati_at(const std::vector<QuietHoursRule>& rules, const LocalDateTime& at);
std::vector<ActiveRule> active_rules_at(const std::vector<QuietHoursRule>& rules, const LocalDateTime& at);

// {"end", "index", "status"} and {"end", "index"} objects in list order.
json::OrderedJson rule_stati_to_json(const std::vector<RuleState>& stati);
json::OrderedJson active_rules_to_json(const std::vector<ActiveRule>& active);

}  // namespace quillomore
