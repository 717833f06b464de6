#pragma once
// The shell's side of the notifications snooze: what starting or ending a pause asks of the
// windows and the tray, and the context the core's snooze operations take.

#include "core/notifications_snooze/notifications_snooze.hpp"
#include "shell/app_handle.hpp"

namespace quillomore::shell {

class SnoozeShellActions final : public notifications_snooze::NotificationsSnoozeShell {
public:
    explicit SnoozeShellActions(const AppHandle& app) : app_(app) {}

    Status restore_ambient_panel_level() override;
    Status minimize_all_windows() override;
    Status refresh_tray_snooze_tooltip() override;
    Status refresh_tray_menu() override;

    // The context for apply/clear; valid while this object lives.
    notifications_snooze::NotificationsSnoozeContext context();

private:
    AppHandle app_;
};

}  // namespace quillomore::shell
