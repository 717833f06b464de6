#pragma once
// The global notifications snooze as the tray and the watcher use it: the core's pause logic
// with this application's windows, tray refreshes and event sink.

#include <optional>

#include "core/common/instant.hpp"
#include "shell/app_handle.hpp"

namespace quillomore::shell::snooze {

// The deadline while it lies in the future; a passed one is removed on the way.
std::optional<Instant> sync_notifications_snooze_clock(const AppHandle& app);
// Starts or replaces the pause (ends a showing alert, hides the windows, refreshes the tray,
// emits "notifications-snooze" with the deadline).
void apply_notifications_snooze(const AppHandle& app, Instant until);
// Ends any pause (refreshes the tray, emits "notifications-snooze" with the empty text).
void clear_notifications_snooze_internal(const AppHandle& app);

}  // namespace quillomore::shell::snooze
