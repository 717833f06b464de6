#pragma once
// The window and panel operations the rest of the shell calls by name. Each one calls the
// platform's window layer and keeps the application flags that go with it (who may take the
// mouse, whether the overlay is interactive), so every platform behaves alike.

#include <string>

#include "shell/app_handle.hpp"

namespace quillomore::shell::windows {

// Presents the panel as key window; it takes the mouse only once the page has reported ready.
WindowStatus show_main_window(const AppHandle& app);
WindowStatus show_main_window_passive(const AppHandle& app);
// Hide, then clear `overlay_interactive` and let clicks pass through (that last step's failure
// is dropped). A failing hide changes nothing else.
WindowStatus hide_main_window(const AppHandle& app);
WindowStatus minimize_all_windows(const AppHandle& app);

// Hands the critical presentation to the UI thread; fails only when it cannot be handed over.
// A failing presentation writes "due watcher: could not present strict overlay: " and the
// error to standard error.
WindowStatus present_critical_overlay(const AppHandle& app);
// The presentation itself, on the UI thread: emits "overlay-surfaced" when the panel was
// hidden or not interactive.
WindowStatus present_critical_overlay_on_main(const AppHandle& app);
WindowAnswer mark_overlay_ready(const AppHandle& app);
WindowStatus set_overlay_interactive(const AppHandle& app, bool interactive);
// Clears `overlay_interactive` first, even when there is no panel.
WindowStatus restore_ambient_panel_level(const AppHandle& app);
// Hands the haptic pulse to the UI thread; a failure to hand it over is dropped.
void trigger_haptic(const AppHandle& app);

// "app-mode" with "strict" or "ambient"; "focus-reason" with "critical_reminder".
void emit_app_mode(const AppHandle& app, bool strict);
void emit_focus_reason(const AppHandle& app);

// Unregisters every shortcut, registers `main_shortcut` with the main handler and, unless
// `ai_toggle_shortcut` is empty, the AI-toggle one. Stops at the first failure
// (WindowManagerError::Shortcut with the facility's cause).
WindowStatus register_all_shortcuts(const AppHandle& app, const std::string& main_shortcut,
                                    const std::string& ai_toggle_shortcut);

}  // namespace quillomore::shell::windows
