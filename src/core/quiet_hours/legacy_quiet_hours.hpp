#pragma once
// The one-time move of the earlier single quiet-hours window (quiet_hours_start,
// quiet_hours_end, quiet_hours_days) into the rule list, run at start-up.

#include <optional>

#include "core/quiet_hours/quiet_hours_rule.hpp"
#include "core/settings/app_settings.hpp"

namespace quillomore {

// The rule the legacy window stands for, when there are no rules yet and both bounds are
// present: "weekdays" gives Mon..Fri, "weekends" Sat and Sun (exact, case-sensitive), anything
// else or no day word all seven days. The bounds are taken as they stand.
std::optional<QuietHoursRule> legacy_quiet_hours_rule(const AppSettings& settings);

// Start-up step after the first read of the settings: appends the legacy rule to that record
// and writes it; true when a rule was written. A failed write is dropped, so the move runs
// again at the next start.
//
// It takes the record start-up has just read rather than reading again: that read may already
// have rewritten the file (a shortcut or a limit normalised), and the writer never keeps the
// legacy keys, so a second read would no longer see the window.
bool migrate_legacy_quiet_hours(const AppSettings& first_read);

}  // namespace quillomore
