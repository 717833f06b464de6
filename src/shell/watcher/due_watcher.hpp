#pragma once
// The due-reminder watcher: every 5 seconds, unless reminders are paused (a notifications
// snooze or quiet hours), it looks for an open task whose due time has passed, presents the
// strict overlay while one is due and announces the alert once when it first finds one.
//
// The loop is one pass function run again and again; tests and the driver run single passes
// with the clock of the application handle and without sleeping.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/common/instant.hpp"
#include "core/task/task_model.hpp"
#include "shell/app_handle.hpp"

namespace quillomore::shell::watcher {

inline constexpr std::chrono::milliseconds kPageNotReadyWait{500};
inline constexpr std::chrono::milliseconds kPassInterval{5000};
// Paused passes refresh the tooltip (its minutes left) on every twelfth pass: once a minute.
inline constexpr std::uint32_t kPausedTooltipEvery = 12;

// What the loop remembers from one pass to the next.
struct WatcherLoopState {
    std::uint32_t pass_counter = 0;  // wraps; counts every pass, waiting ones too
    bool pause_seen = false;         // a paused pass ran since the last pass that was not paused
    bool snooze_seen = false;        // the most recent paused pass had a notifications snooze
};

// Lists every task under the task-service lock, releasing it before answering; nothing when
// the lock is poisoned or the listing fails.
using TaskLister = std::function<std::optional<std::vector<task::TaskItem>>(AppState& state)>;

// One pass; answers how long to sleep before the next one.
std::chrono::milliseconds run_due_watcher_pass(const AppHandle& app, WatcherLoopState& loop, const TaskLister& list);

// Starts the watcher on a thread of its own that runs for the life of the process.
void start_due_task_watcher(AppHandle app, TaskLister list);
// The same over the application's task service (list_tasks_for_watcher).
void start_due_task_watcher(AppHandle app);

}  // namespace quillomore::shell::watcher
