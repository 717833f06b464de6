#pragma once
// The watcher's view of the task store: every open task, listed under the task-service lock.
// Completed tasks can never fall due, and leaving them out keeps a pass every few seconds cheap
// however long the history grows.

#include <optional>
#include <vector>

#include "shell/state/app_state.hpp"
#include "shell/watcher/due_watcher.hpp"

namespace quillomore::shell::watcher {

// Nothing when the lock is poisoned, there is no service or the listing fails.
std::optional<std::vector<task::TaskItem>> list_tasks_for_watcher(AppState& state);

}  // namespace quillomore::shell::watcher
