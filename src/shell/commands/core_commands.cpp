/*
 * Thin adapters between the router's wrappers and core logic. Each one calls the core function
 * with the app's clock, state or snooze context. A core error is turned into a failed Outcome
 * whose value is a JSON string, via `fail`, and a core value is turned into JSON by the matching
 * converter. `ai_parse_reminder` is the one exception: its error goes through `ai::to_json` and is
 * returned with `err`, so the page receives an object instead of a string.
 */
#include "shell/commands/core_commands.hpp"

#include "core/ai/reminder_parse.hpp"
#include "core/notifications_snooze/notifications_snooze.hpp"
#include "core/quiet_hours/quiet_hours_commands.hpp"
#include "shell/snooze/snooze_shell_actions.hpp"

namespace quillomore::shell::commands {
// The `quillomore::` qualification calls the core function, not this namespace's same-named
// wrapper, which would call itself.
Outcome get_quiet_hours(const AppHandle& app) { return quiet_hours_state_to_json(quillomore::get_quiet_hours(app.clock)); }

Outcome set_quiet_hours(const AppHandle& app, std::vector<QuietHoursRule> rules) {
    // The rules are stored against the app's clock, and the stored state is returned as JSON.
    auto stored = quillomore::set_quiet_hours(std::move(rules), app.clock);
    if (!stored) return fail(std::move(stored).error());
    return quiet_hours_state_to_json(*stored);
}
Result<std::vector<QuietHoursRule>> read_rules_argument(const json::WireJson& value) {
    return read_quiet_hours_rules(value);
}

Outcome get_notifications_snooze_until(const AppHandle& app) {
    return notifications_snooze::get_notifications_snooze_until(app.state.notifications_snooze_until, app.clock);
}

Outcome clear_notifications_snooze(const AppHandle& app) {
    // The shell actions are built for each call and give the core its snooze context.
    SnoozeShellActions actions(app);
    return notifications_snooze::clear_notifications_snooze(actions.context());
}

Result<ai::AiConfigResponse> read_ai_config_argument(const json::WireJson& value) { return ai::read_ai_config(value); }

Outcome get_ai_config() {
    auto config = ai::get_ai_config();
    // A read failure is returned as a failed Outcome holding the error as a JSON string.
    if (!config) return fail(std::move(config).error());
    return ai::to_json(*config);
}

Outcome set_ai_config(const ai::AiConfigResponse& config) {
    auto stored = ai::set_ai_config(config);
    if (!stored) return fail(std::move(stored).error());
    return ai::to_json(*stored);
}

Outcome ai_parse_reminder(const std::string& text) {
    auto parsed = ai::ai_parse_reminder(text);
    // The failure is turned into a JSON object, not a display string as with `fail`.
    if (!parsed) return err(ai::to_json(parsed.error()));
    return ai::to_json(*parsed);
}

}  // namespace quillomore::shell::commands
