#pragma once
// The quiet-hours commands of the page: read the rules with their current status, and
// replace the whole rule list.

#include <optional>
#include <string>
#include <vector>

#include "core/common/clock.hpp"
#include "core/common/result.hpp"
#include "core/quiet_hours/quiet_hours_match.hpp"

namespace quillomore {

struct QuietHoursState {
    bool active = false;
    std::vector<ActiveRule> active_rules;
    std::vector<RuleState> rule_stati;
    std::optional<std::vector<QuietHoursRule>> rules;  // answered by get_quiet_hours only
};

// {"active", "active_rules", "rule_stati"[, "rules"]}: keys in alphabetical order, the rule
// objects too ("dates", "days", "end", "start").
json::OrderedJson quiet_hours_state_to_json(const QuietHoursState& state);

// The state of the stored rules at the clock's current local time. Never fails.
QuietHoursState get_quiet_hours(const Clock& clock);

// Stores `rules` as the whole list (incomplete rules too) and answers their state without the
// rule list; a failed write answers the writer's text and keeps the old rules.
Result<QuietHoursState, std::string> set_quiet_hours(std::vector<QuietHoursRule> rules, const Clock& clock);

}  // namespace quillomore
