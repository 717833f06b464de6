#pragma once
// Starting, ending and querying the global pause of all reminders. Only the tray menu starts
// a pause; the tray menu and the page end it.

#include <atomic>

#include <nlohmann/json.hpp>

#include "core/common/clock.hpp"
#include "core/common/event_sink.hpp"
#include "core/notifications_snooze/notifications_snooze_deadline.hpp"
#include "core/notifications_snooze/notifications_snooze_shell.hpp"

namespace quillomore::notifications_snooze {

inline constexpr std::string_view kSnoozeEvent = "notifications-snooze";

// The parts of the application state and shell that a pause touches.
struct NotificationsSnoozeContext {
    NotificationsSnoozeDeadline& deadline;
    // A due-reminder alert is showing; the watcher swaps the same flag.
    std::atomic<bool>& critical_alert_active;
    NotificationsSnoozeShell& shell;
    EventSink& events;
    const Clock& clock;
};

// The deadline while it lies in the future; a passed one is removed on the way. Sends nothing:
// the caller reports a pause that ran out.
std::optional<Instant> sync_notifications_snooze_clock(NotificationsSnoozeDeadline& deadline, const Clock& clock);

// Starts or replaces a pause until `until`; a deadline not after now does nothing at all.
// Ends a showing alert, hides the windows, refreshes the tray and sends the new deadline.
void apply_notifications_snooze(const NotificationsSnoozeContext& context, Instant until);

// Ends any pause, refreshes the tray and sends the empty deadline. Windows and the alert flag
// are left alone: the watcher's next pass raises whatever is due.
void clear_notifications_snooze_internal(const NotificationsSnoozeContext& context);

// Command: the deadline text (UTC, "+00:00"), or null without a pause.
nlohmann::ordered_json get_notifications_snooze_until(NotificationsSnoozeDeadline& deadline, const Clock& clock);

// Command: ends any pause; answers null.
nlohmann::ordered_json clear_notifications_snooze(const NotificationsSnoozeContext& context);

}  // namespace quillomore::notifications_snooze
