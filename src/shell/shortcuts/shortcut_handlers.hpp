#pragma once
// What the two global shortcuts do when pressed. Releases do nothing.

#include "shell/app_handle.hpp"

namespace quillomore::shell::shortcuts {

// Window "main" visible and focused: "toggle-command-palette" "toggle". Otherwise the window
// is shown (a failure ignored) and then "toggle-command-palette" "open".
void on_main_shortcut(const AppHandle& app, ShortcutState state);
// "toggle-ai-mode" with null.
void on_ai_toggle_shortcut(const AppHandle& app, ShortcutState state);

}  // namespace quillomore::shell::shortcuts
