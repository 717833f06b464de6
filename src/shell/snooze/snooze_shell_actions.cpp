/*
 * Adapts the shell's window and tray calls to the core snooze interface, so the core's apply and
 * clear steps reach this application's windows, tray and event sink through one context.
 */
#include "shell/snooze/snooze_shell_actions.hpp"

#include "shell/windows/windows.hpp"

namespace quillomore::shell {
namespace {

Status as_status(const WindowStatus& status) {
    // Window errors become plain text through display(), so a toolkit failure keeps its "GTK
    // error: " prefix.
    if (!status) return err(status.error().display());
    return {};
}

}  // namespace

Status SnoozeShellActions::restore_ambient_panel_level() { return as_status(windows::restore_ambient_panel_level(app_)); }

Status SnoozeShellActions::minimize_all_windows() { return as_status(windows::minimize_all_windows(app_)); }

Status SnoozeShellActions::refresh_tray_snooze_tooltip() {
    // A handle without this hook refreshes nothing and reports success.
    return app_.tray_refresh.tooltip ? app_.tray_refresh.tooltip(app_) : Status{};
}

Status SnoozeShellActions::refresh_tray_menu() { return app_.tray_refresh.menu ? app_.tray_refresh.menu(app_) : Status{}; }

notifications_snooze::NotificationsSnoozeContext SnoozeShellActions::context() {
    return notifications_snooze::NotificationsSnoozeContext{app_.state.notifications_snooze_until,
                                                            app_.state.critical_alert_active, *this,
                                                            app_.platform.events, app_.clock};
}

}  // namespace quillomore::shell
