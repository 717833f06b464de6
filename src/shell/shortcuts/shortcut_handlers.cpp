/*
 * Turns presses of the two global shortcuts into page events, showing window "main" first when the
 * palette cannot simply be toggled in place.
 */
#include "shell/shortcuts/shortcut_handlers.hpp"

#include "shell/windows/windows.hpp"

namespace quillomore::shell::shortcuts {

void on_main_shortcut(const AppHandle& app, ShortcutState state) {
    if (state != ShortcutState::Pressed) return;
    WindowLayer& layer = app.platform.windows;
    const WindowAnswer visible = layer.is_main_window_visible();
    // Only MainWindowMissing skips the focus query; any other error reads as not visible through
    // value_or(false), so the window is shown and the palette opened.
    const bool missing = !visible && visible.error().kind() == WindowManagerError::Kind::MainWindowMissing;
    if (!missing) {
        const WindowAnswer focused = layer.is_main_window_focused();
        if (visible.value_or(false) && focused.value_or(false)) {
            app.platform.events.emit("toggle-command-palette", "toggle");
            return;
        }
    }
    (void)windows::show_main_window(app);
    app.platform.events.emit("toggle-command-palette", "open");
}

void on_ai_toggle_shortcut(const AppHandle& app, ShortcutState state) {
    if (state != ShortcutState::Pressed) return;
    app.platform.events.emit("toggle-ai-mode", nullptr);
}

}  // namespace quillomore::shell::shortcuts
