#pragma once
// The page's readiness, its window and the clipboard.

#include "shell/app_handle.hpp"
#include "shell/commands/command_outcome.hpp"

namespace quillomore::shell::commands {

// Refuses with "Cannot minimize: a reminder is already due." while an open task is due,
// unless `force`; the task list is read (and its failure answered) either way.
Outcome minimize_when_idle(const AppHandle& app, bool force);
Outcome frontend_ready(const AppHandle& app);
Outcome overlay_ready(const AppHandle& app);
// True when the executable runs from the install prefix's bin folder chosen at configure time.
Outcome is_running_from_bundle(const AppHandle& app);
Outcome hide_main_window(const AppHandle& app);
Outcome show_main_window(const AppHandle& app);
Outcome show_main_window_passive(const AppHandle& app);
Outcome show_main_window_critical(const AppHandle& app);
Outcome read_clipboard(const AppHandle& app);
Outcome write_clipboard(const AppHandle& app, const std::string& text);

// True when `executable` lies directly in `installed_bin_dir` (both resolved first).
bool runs_from_install_dir(const std::filesystem::path& executable, const std::filesystem::path& installed_bin_dir);

}  // namespace quillomore::shell::commands
