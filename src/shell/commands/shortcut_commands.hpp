#pragma once
// Reading and changing the two global shortcuts.

#include <string>

#include "shell/app_handle.hpp"
#include "shell/commands/command_outcome.hpp"

namespace quillomore::shell::commands {

Outcome get_global_shortcut(const AppHandle& app);
// Registers the normalised text before storing and writing it. When it cannot be registered,
// the previous pair is registered again (so a working shortcut stays), "shortcut-conflict"
// is emitted with the new text and the error is answered.
Outcome set_global_shortcut(const AppHandle& app, const std::string& shortcut);
Outcome get_ai_toggle_shortcut(const AppHandle& app);
// Stores and writes the new text (blanks only: none) before registering it.
Outcome set_ai_toggle_shortcut(const AppHandle& app, const std::string& shortcut);

}  // namespace quillomore::shell::commands
