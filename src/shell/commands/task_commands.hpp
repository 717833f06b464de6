#pragma once
// The commands through which the page reads and changes tasks. Each holds the task-service
// lock only for its store calls; events and the snooze-count file come after the lock is
// released.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/task/task_model.hpp"
#include "shell/app_handle.hpp"
#include "shell/commands/command_outcome.hpp"

namespace quillomore::shell::commands {

Outcome submit_command(const AppHandle& app, const std::string& input);
Outcome create_task(const AppHandle& app, task::NewTaskRequest request);
Outcome create_timed_task(const AppHandle& app, const std::string& title, const std::string& due_at_iso);
Outcome list_tasks(const AppHandle& app);
Outcome update_task(const AppHandle& app, const std::string& id, task::UpdateTaskRequest updates);
Outcome complete_task(const AppHandle& app, const std::string& id);
Outcome restore_task(const AppHandle& app, const std::string& id);
Outcome snooze_task(const AppHandle& app, const std::string& id, std::int64_t minutes);
Outcome delete_task(const AppHandle& app, const std::string& id);
Outcome clear_completed_tasks(const AppHandle& app);
Outcome clear_completed_tasks_range(const AppHandle& app, const std::optional<std::string>& after_iso,
                                    const std::optional<std::string>& before_iso);
Outcome purge_old_completed(const AppHandle& app, std::int64_t days);

// After a change: "app-mode" "strict" then "focus-reason" "critical_reminder" when an open task
// of `tasks` is due now, else "app-mode" "ambient". Touches nothing else.
void sync_app_mode_with_tasks(const AppHandle& app, const std::vector<task::TaskItem>& tasks);

}  // namespace quillomore::shell::commands
