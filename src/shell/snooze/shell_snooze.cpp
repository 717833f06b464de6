#include "shell/snooze/shell_snooze.hpp"

#include "core/notifications_snooze/notifications_snooze.hpp"
#include "shell/tray/tray.hpp"
#include "shell/windows/windows.hpp"

namespace quillomore::shell::snooze {
namespace {

Status as_status(const WindowStatus& status) {
    if (!status) return err(status.error().display());
    return {};
}

}  // namespace

Status ShellSnoozeHooks::restore_ambient_panel_level() {
    return as_status(windows::restore_ambient_panel_level(app_));
}

Status ShellSnoozeHooks::minimize_all_windows() { return as_status(windows::minimize_all_windows(app_)); }

Status ShellSnoozeHooks::refresh_tray_snooze_tooltip() { return tray::refresh_tray_snooze_tooltip(app_); }

Status ShellSnoozeHooks::refresh_tray_menu() { return tray::refresh_tray_menu(app_); }

std::optional<Instant> sync_notifications_snooze_clock(const AppHandle& app) {
    return notifications_snooze::sync_notifications_snooze_clock(app.state.notifications_snooze_until, app.clock);
}

void apply_notifications_snooze(const AppHandle& app, Instant until) {
    ShellSnoozeHooks hooks(app);
    notifications_snooze::apply_notifications_snooze(
        {app.state.notifications_snooze_until, app.state.critical_alert_active, hooks, app.platform.events, app.clock},
        until);
}

void clear_notifications_snooze_internal(const AppHandle& app) {
    ShellSnoozeHooks hooks(app);
    notifications_snooze::clear_notifications_snooze_internal(
        {app.state.notifications_snooze_until, app.state.critical_alert_active, hooks, app.platform.events, app.clock});
}

}  // namespace quillomore::shell::snooze
