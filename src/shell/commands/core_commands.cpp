#include "shell/commands/core_commands.hpp"

#include "core/notifications_snooze/notifications_snooze.hpp"
#include "core/quiet_hours/quiet_hours_commands.hpp"
#include "shell/snooze/snooze_shell_actions.hpp"

namespace quillomore::shell::commands {
namespace {

Outcome not_available(std::string_view what) { return fail(std::string(what) + " is not available in this build"); }

}  // namespace

Outcome get_quiet_hours(const AppHandle& app) { return quiet_hours_state_to_json(quillomore::get_quiet_hours(app.clock)); }

Outcome set_quiet_hours(const AppHandle& app, std::vector<QuietHoursRule> rules) {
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
    SnoozeShellActions actions(app);
    return notifications_snooze::clear_notifications_snooze(actions.context());
}

Result<AiConfigArgument> read_ai_config_argument(const json::WireJson& value) { return AiConfigArgument{value}; }
Outcome get_ai_config() { return not_available("AI configuration"); }
Outcome set_ai_config(AiConfigArgument) { return not_available("AI configuration"); }

Outcome ai_parse_reminder(const std::string&) {
    json::OrderedJson failure = json::OrderedJson::object();
    failure["message"] = "AI parsing is not available in this build";
    return err(std::move(failure));
}

}  // namespace quillomore::shell::commands
