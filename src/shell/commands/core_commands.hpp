#pragma once
// Commands whose logic lives in the reminder core: quiet hours, the notifications snooze and
// the AI feature. These wrappers only connect them to the application.

#include <string>
#include <vector>

#include "core/ai/ai_config.hpp"
#include "core/common/strict_json.hpp"
#include "core/quiet_hours/quiet_hours_rule.hpp"
#include "shell/app_handle.hpp"
#include "shell/commands/command_outcome.hpp"

namespace quillomore::shell::commands {

Outcome get_quiet_hours(const AppHandle& app);
Outcome set_quiet_hours(const AppHandle& app, std::vector<QuietHoursRule> rules);
Result<std::vector<QuietHoursRule>> read_rules_argument(const json::WireJson& value);

Outcome get_notifications_snooze_until(const AppHandle& app);
Outcome clear_notifications_snooze(const AppHandle& app);

Result<ai::AiConfigResponse> read_ai_config_argument(const json::WireJson& value);
Outcome get_ai_config();
Outcome set_ai_config(const ai::AiConfigResponse& config);
// Blocking, within its own 20-second limit; the router runs it on a worker thread.
Outcome ai_parse_reminder(const std::string& text);

}  // namespace quillomore::shell::commands
