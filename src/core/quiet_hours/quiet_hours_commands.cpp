/*
 * Reads the rules from the settings file and evaluates them at the clock's local time through the
 * matching functions, then packs the result as JSON. The setter replaces the rule list inside the
 * settings lock, keeping every other field of the record it read.
 */
#include "core/quiet_hours/quiet_hours_commands.hpp"

#include "core/settings/settings_file.hpp"

namespace quillomore {
namespace {

// The clock is read and converted once, so the flag and both lists describe the same local minute.
QuietHoursState state_of(const std::vector<QuietHoursRule>& rules, const Clock& clock) {
    const LocalDateTime now = to_local(clock.now_utc());
    QuietHoursState state;
    state.active = is_quiet_hours_active_at(rules, now);
    state.active_rules = active_rules_at(rules, now);
    state.rule_stati = rule_stati_at(rules, now);
    return state;
}

}  // namespace

json::OrderedJson quiet_hours_state_to_json(const QuietHoursState& state) {
    json::OrderedJson out = json::OrderedJson::object();
    out["active"] = state.active;
    out["active_rules"] = active_rules_to_json(state.active_rules);
    out["rule_stati"] = rule_stati_to_json(state.rule_stati);
    if (state.rules) {
        json::OrderedJson rules = json::OrderedJson::array();
        for (const auto& rule : *state.rules) rules.push_back(quiet_hours_rule_to_answer_json(rule));
        out["rules"] = std::move(rules);
    }
    return out;
}

QuietHoursState get_quiet_hours(const Clock& clock) {
    AppSettings settings = read_settings();
    QuietHoursState state = state_of(settings.quiet_hours_rules, clock);
    // The rules are moved into the answer only after state_of has used them.
    state.rules = std::move(settings.quiet_hours_rules);
    return state;
}

Result<QuietHoursState, std::string> set_quiet_hours(std::vector<QuietHoursRule> rules, const Clock& clock) {
    // The lock spans both the read and the write, so a writer that takes the same lock cannot slip
    // in a change that this write would then discard.
    const auto settings_hold = hold_settings_lock();
    AppSettings settings = read_settings();
    settings.quiet_hours_rules = std::move(rules);
    if (auto written = write_settings(settings); !written) return err(std::move(written).error());
    // Evaluates the list as written; the rules are left out of this answer.
    return state_of(settings.quiet_hours_rules, clock);
}

}  // namespace quillomore
