#pragma once
// The one record of shared state of the running application. Start-up builds it once; it lives
// until the process ends and nothing of it is written at shutdown.
//
// Lock rules, for every user: take one of these locks at a time, and hold none while emitting
// an event, posting a job to the UI thread, or reading or writing a file or the keyring. Copy
// what you need out of the section and act after it.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/instant.hpp"
#include "core/notifications_snooze/notifications_snooze_deadline.hpp"
#include "shell/state/poisonable_mutex.hpp"

namespace quillomore::task {
class TaskService;
}

namespace quillomore::shell {

inline constexpr std::string_view kTaskServiceLockPoisoned = "Task service lock poisoned";
inline constexpr std::string_view kShortcutLockPoisoned = "Shortcut lock poisoned";

class AppState {
public:
    AppState(std::shared_ptr<task::TaskService> service, std::string main_shortcut, std::string ai_toggle_shortcut)
        : task_service(std::move(service)),
          global_shortcut(std::move(main_shortcut)),
          ai_toggle_shortcut(std::move(ai_toggle_shortcut)) {}

    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // Its repository is the only connection to the task database, so every database access
    // runs under this lock, for the whole of one use (a check and the change that follows it).
    PoisonableMutex<std::shared_ptr<task::TaskService>> task_service;
    // The shortcut texts last stored by the shortcut commands (or read at start); the empty
    // AI-toggle text means none.
    PoisonableMutex<std::string> global_shortcut;
    PoisonableMutex<std::string> ai_toggle_shortcut;
    // Deadline of the global notifications snooze; never persisted. It keeps its own lock,
    // held only to read or change the value.
    notifications_snooze::NotificationsSnoozeDeadline notifications_snooze_until;

    // All accesses sequentially consistent (the std::atomic default).
    std::atomic<bool> critical_alert_active{false};  // a due-reminder alert is up
    std::atomic<bool> frontend_is_ready{false};      // the page reported ready; never cleared
    std::atomic<bool> overlay_interactive{false};    // the panel takes input for the overlay
};

}  // namespace quillomore::shell
