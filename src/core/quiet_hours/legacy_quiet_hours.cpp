/*
 * Turns the earlier single quiet-hours window into one rule and appends it to the settings record
 * start-up just read, writing the record back.
 */
#include "core/quiet_hours/legacy_quiet_hours.hpp"

#include "core/settings/settings_file.hpp"

namespace quillomore {

std::optional<QuietHoursRule> legacy_quiet_hours_rule(const AppSettings& settings) {
    // Any rule already in the list stops the conversion, and so does a window that lacks either
    // bound.
    if (!settings.quiet_hours_rules.empty() || !settings.quiet_hours_start || !settings.quiet_hours_end) {
        return std::nullopt;
    }
    const std::string days = settings.quiet_hours_days.value_or("everyday");
    QuietHoursRule rule;
    if (days == "weekdays") {
        rule.days = {"Mon", "Tue", "Wed", "Thu", "Fri"};
    } else if (days == "weekends") {
        rule.days = {"Sat", "Sun"};
    } else {
        rule.days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    }
    rule.start = *settings.quiet_hours_start;
    rule.end = *settings.quiet_hours_end;
    return rule;
}

bool migrate_legacy_quiet_hours(const AppSettings& first_read) {
    auto rule = legacy_quiet_hours_rule(first_read);
    if (!rule) return false;
    // The change is made on a copy, since the caller's record is const and stays as it was read.
    AppSettings settings = first_read;
    settings.quiet_hours_rules.push_back(std::move(*rule));
    return write_settings(settings).ok();
}

}  // namespace quillomore
