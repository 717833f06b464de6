#include "shell/snooze/shell_snooze.hpp"

#include "core/notifications_snooze/notifications_snooze.hpp"
#include "shell/snooze/snooze_shell_actions.hpp"
#include "shell/tray/tray.hpp"

namespace quillomore::shell::snooze {
namespace {

// The tray itself starts and ends pauses, so its refreshes are always at hand here, also for
// a handle that was built without them.
AppHandle with_tray_refresh(const AppHandle& app) {
    AppHandle handle = app;
    if (!handle.tray_refresh.tooltip && !handle.tray_refresh.menu) handle.tray_refresh = tray::tray_refresh_hooks();
    return handle;
}

}  // namespace

std::optional<Instant> sync_notifications_snooze_clock(const AppHandle& app) {
    return notifications_snooze::sync_notifications_snooze_clock(app.state.notifications_snooze_until, app.clock);
}

void apply_notifications_snooze(const AppHandle& app, Instant until) {
    SnoozeShellActions actions(with_tray_refresh(app));
    notifications_snooze::apply_notifications_snooze(actions.context(), until);
}

void clear_notifications_snooze_internal(const AppHandle& app) {
    SnoozeShellActions actions(with_tray_refresh(app));
    notifications_snooze::clear_notifications_snooze_internal(actions.context());
}

}  // namespace quillomore::shell::snooze
