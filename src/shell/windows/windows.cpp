/*
 * Implements the shell's named window operations as thin calls into the platform window layer,
 * plus the app-state bookkeeping that goes with them. Hiding or minimizing clears
 * overlay_interactive and makes the overlay click-through. Restoring the ambient level clears the
 * flag first, and presentation reads it. Work meant for the UI thread, such as presenting the
 * overlay or a haptic pulse, is posted there with a copy of the handle.
 */
#include "shell/windows/windows.hpp"

#include "core/common/log_line.hpp"
#include "shell/shortcuts/shortcut_handlers.hpp"

namespace quillomore::shell::windows {

WindowStatus show_main_window(const AppHandle& app) {
    return app.platform.windows.show_main_window(app.state.frontend_is_ready.load());
}

WindowStatus show_main_window_passive(const AppHandle& app) { return app.platform.windows.show_main_window_passive(); }

WindowStatus hide_main_window(const AppHandle& app) {
    WindowStatus hidden = app.platform.windows.hide_main_window();
    // A failed hide returns before touching the flag, so the flag still matches the window that
    // stayed visible.
    if (!hidden) return hidden;
    app.state.overlay_interactive.store(false);
    (void)app.platform.windows.set_overlay_interactive(false);
    return {};
}

WindowStatus minimize_all_windows(const AppHandle& app) {
    WindowStatus hidden = app.platform.windows.minimize_all_windows();
    if (!hidden) return hidden;
    app.state.overlay_interactive.store(false);
    (void)app.platform.windows.set_overlay_interactive(false);
    return {};
}

WindowStatus present_critical_overlay(const AppHandle& app) {
    // The job gets its own copy of the handle because it runs after this call returns.
    AppHandle owned = app;
    Status posted = app.platform.ui.post([owned] {
        WindowStatus presented = present_critical_overlay_on_main(owned);
        if (!presented) {
            log_line("due watcher", "could not present strict overlay: " + presented.error().display());
        }
    });
    if (!posted) return err(WindowManagerError::framework(posted.error()));
    return {};
}

WindowStatus present_critical_overlay_on_main(const AppHandle& app) {
    WindowAnswer surfaced = app.platform.windows.present_critical_overlay_on_main(app.state.overlay_interactive.load());
    if (!surfaced) return err(surfaced.error());
    // A failure returns before any event. Otherwise the platform's yes or no answer decides
    // whether "overlay-surfaced" is emitted.
    if (*surfaced) app.platform.events.emit("overlay-surfaced", nullptr);
    return {};
}

WindowAnswer mark_overlay_ready(const AppHandle& app) { return app.platform.windows.mark_overlay_ready(); }

WindowStatus set_overlay_interactive(const AppHandle& app, bool interactive) {
    return app.platform.windows.set_overlay_interactive(interactive);
}

WindowStatus restore_ambient_panel_level(const AppHandle& app) {
    app.state.overlay_interactive.store(false);
    return app.platform.windows.restore_ambient_panel_level();
}

void trigger_haptic(const AppHandle& app) {
    Haptics& haptics = app.platform.haptics;
    (void)app.platform.ui.post([&haptics] { haptics.haptic_pulse(); });
}

void emit_app_mode(const AppHandle& app, bool strict) {
    app.platform.events.emit("app-mode", strict ? "strict" : "ambient");
}

void emit_focus_reason(const AppHandle& app) { app.platform.events.emit("focus-reason", "critical_reminder"); }

WindowStatus register_all_shortcuts(const AppHandle& app, const std::string& main_shortcut,
                                    const std::string& ai_toggle_shortcut) {
    ShortcutRegistrar& registrar = app.platform.shortcuts;
    // Clearing first means a new set of shortcuts leaves no old binding behind. If a later
    // registration fails, the main shortcut stays registered.
    if (Status st = registrar.unregister_all_shortcuts(); !st) return err(WindowManagerError::shortcut(st.error()));
    // Each handler holds its own copy of the handle, since it fires long after this call.
    AppHandle owned = app;
    if (Status st = registrar.register_shortcut(main_shortcut,
                                                [owned](ShortcutState s) { shortcuts::on_main_shortcut(owned, s); });
        !st) {
        return err(WindowManagerError::shortcut(st.error()));
    }
    // An empty AI toggle means only the main shortcut is bound, and that counts as success.
    if (ai_toggle_shortcut.empty()) return {};
    if (Status st = registrar.register_shortcut(
            ai_toggle_shortcut, [owned](ShortcutState s) { shortcuts::on_ai_toggle_shortcut(owned, s); });
        !st) {
        return err(WindowManagerError::shortcut(st.error()));
    }
    return {};
}

}  // namespace quillomore::shell::windows
