#include "shell/commands/core_commands.hpp"

namespace quillomore::shell::commands {
namespace {

Outcome not_available(std::string_view what) { return fail(std::string(what) + " is not available in this build"); }

}  // namespace

Outcome get_quiet_hours(const AppHandle&) { return not_available("quiet hours"); }
Outcome set_quiet_hours(const AppHandle&, std::vector<QuietHoursRule>) { return not_available("quiet hours"); }
Result<std::vector<QuietHoursRule>> read_rules_argument(const json::WireJson& value) {
    return read_quiet_hours_rules(value);
}

Outcome get_notifications_snooze_until(const AppHandle&) { return not_available("the notifications snooze"); }
Outcome clear_notifications_snooze(const AppHandle&) { return not_available("the notifications snooze"); }

Result<AiConfigArgument> read_ai_config_argument(const json::WireJson& value) { return AiConfigArgument{value}; }
Outcome get_ai_config() { return not_available("AI configuration"); }
Outcome set_ai_config(AiConfigArgument) { return not_available("AI configuration"); }

Outcome ai_parse_reminder(const std::string&) {
    json::OrderedJson failure = json::OrderedJson::object();
    failure["message"] = "AI parsing is not available in this build";
    return err(std::move(failure));
}

}  // namespace quillomore::shell::commands
