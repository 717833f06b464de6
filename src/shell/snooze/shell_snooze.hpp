#pragma once
// The global notifications snooze as the shell uses it: the core's pause logic wired to this
// application's windows, tray and event sink.

#include <optional>

#include "core/common/instant.hpp"
#include "core/notifications_snooze/notifications_snooze_shell.hpp"
#include "shell/app_handle.hpp"

namespace quillomore::shell::snooze {

// What starting or ending a pause asks of the shell: the window operations and the tray
// refreshes, each answering its failure as display text.
class ShellSnoozeHooks final : public notifications_snooze::NotificationsSnoozeShell {
public:
    explicit ShellSnoozeHooks(const AppHandle& app) : app_(app) {}
    Status restore_ambient_panel_level() override;
    Status minimize_all_windows() override;
    Status refresh_tray_snooze_tooltip() override;
    Status refresh_tray_menu() override;

private:
    AppHandle app_;
};

// The deadline while it lies in the future; a passed one is removed on the way.
std::optional<Instant> sync_notifications_snooze_clock(const AppHandle& app);
// Starts or replaces the pause (ends a showing alert, hides the windows, refreshes the tray,
// emits "notifications-snooze" with the deadline).
void apply_notifications_snooze(const AppHandle& app, Instant until);
// Ends any pause (refreshes the tray, emits "notifications-snooze" with the empty text).
void clear_notifications_snooze_internal(const AppHandle& app);

}  // namespace quillomore::shell::snooze
