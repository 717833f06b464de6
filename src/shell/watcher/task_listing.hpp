#pragma once
// The watcher's view of the task store: the due fields of every task, listed under the
// task-service lock.

#include <optional>
#include <vector>

#include "shell/state/app_state.hpp"
#include "shell/watcher/due_watcher.hpp"

namespace quillomore::shell::watcher {

// Nothing when the lock is poisoned, there is no service or the listing fails. The lock is
// released before the answer is built.
std::optional<std::vector<DueFields>> list_due_fields(AppState& state);

}  // namespace quillomore::shell::watcher
