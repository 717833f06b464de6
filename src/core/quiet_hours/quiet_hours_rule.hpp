#pragma once
// One quiet-hours window as the user defines it, and its JSON forms: the settings file keeps
// the keys in declaration order, the quiet-hours answers list them alphabetically.

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/result.hpp"
#include "core/common/strict_json.hpp"

namespace quillomore {

struct QuietHoursRule {
    std::vector<std::string> days;      // three-letter weekday names; empty: every weekday
    std::vector<std::uint32_t> dates;   // days of the month; empty: every day of the month
    std::string start;                  // "HH:MM", included
    std::string end;                    // "HH:MM", excluded

    friend bool operator==(const QuietHoursRule&, const QuietHoursRule&) = default;
};

// An object with "start" and "end" required and "days"/"dates" optional; other keys are
// ignored. A repeated key, a wrong type or a date outside 0..4294967295 refuses the rule.
Result<QuietHoursRule> read_quiet_hours_rule(const json::WireJson& value);
// A JSON array of rules; one bad rule refuses the whole list.
Result<std::vector<QuietHoursRule>> read_quiet_hours_rules(const json::WireJson& value);

// Keys "days", "dates", "start", "end": the form stored in settings.json.
json::OrderedJson quiet_hours_rule_to_settings_json(const QuietHoursRule& rule);
// Keys "dates", "days", "end", "start": the form inside the quiet-hours answers.
json::OrderedJson quiet_hours_rule_to_answer_json(const QuietHoursRule& rule);

}  // namespace quillomore
