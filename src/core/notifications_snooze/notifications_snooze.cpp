/*
 * Every change goes through the shared deadline first and only then reaches the shell and the
 * page: apply stores the new deadline, ends a showing alert, hides the windows, refreshes the tray
 * and sends the event, while clear resets it and refreshes the tray. The tray refreshes read the
 * deadline back through sync, so each store or clear has to come before them. The two commands
 * wrap sync and clear in JSON answers.
 */
#include "core/notifications_snooze/notifications_snooze.hpp"

namespace quillomore::notifications_snooze {

std::optional<Instant> sync_notifications_snooze_clock(NotificationsSnoozeDeadline& deadline, const Clock& clock) {
    const Instant now = clock.now_utc();
    return deadline.sync(now);
}

void apply_notifications_snooze(const NotificationsSnoozeContext& context, Instant until) {
    // A deadline equal to now is refused as well, since the next sync would remove it at once.
    if (until <= context.clock.now_utc()) return;
    context.deadline.store(until);

    // Every step below runs whatever the one before it answered.
    if (context.critical_alert_active.exchange(false, std::memory_order_seq_cst)) {
        context.events.emit("app-mode", "ambient");
        static_cast<void>(context.shell.restore_ambient_panel_level());
    }
    static_cast<void>(context.shell.minimize_all_windows());
    static_cast<void>(context.shell.refresh_tray_snooze_tooltip());
    static_cast<void>(context.shell.refresh_tray_menu());
    context.events.emit(kSnoozeEvent, format_db_instant(until));
}

void clear_notifications_snooze_internal(const NotificationsSnoozeContext& context) {
    context.deadline.clear();
    static_cast<void>(context.shell.refresh_tray_snooze_tooltip());
    static_cast<void>(context.shell.refresh_tray_menu());
    context.events.emit(kSnoozeEvent, "");
}

nlohmann::ordered_json get_notifications_snooze_until(NotificationsSnoozeDeadline& deadline, const Clock& clock) {
    if (const auto until = sync_notifications_snooze_clock(deadline, clock)) return format_db_instant(*until);
    return nullptr;
}

nlohmann::ordered_json clear_notifications_snooze(const NotificationsSnoozeContext& context) {
    clear_notifications_snooze_internal(context);
    return nullptr;
}

}  // namespace quillomore::notifications_snooze
