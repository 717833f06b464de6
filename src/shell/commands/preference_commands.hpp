#pragma once
// Appearance and snooze preferences, read from and written to the settings file on every call.
// A setter answers the value it stored after clamping; an out-of-range value is never an error.

#include <cstdint>

#include "shell/commands/command_outcome.hpp"

namespace quillomore::shell::commands {

Outcome get_background_transparency();
Outcome set_background_transparency(double value);
Outcome get_content_transparency();
Outcome set_content_transparency(double value);
Outcome get_veil_transparency();
Outcome set_veil_transparency(double value);
Outcome get_default_snooze_minutes();
Outcome set_default_snooze_minutes(std::int64_t value);
Outcome get_snooze_controls();
Outcome set_show_snooze_count(bool value);
Outcome set_accountability_mode(bool value);

}  // namespace quillomore::shell::commands
