/*
 * Lists open tasks for the watcher by running a closure under the task-service lock. A missing
 * service, a failed repository listing or a failed lock all give nothing.
 */
#include "shell/watcher/task_listing.hpp"

#include "core/task/task_service.hpp"

namespace quillomore::shell::watcher {

std::optional<std::vector<task::TaskItem>> list_tasks_for_watcher(AppState& state) {
    auto listed = state.task_service.with_lock(
        [](std::shared_ptr<task::TaskService>& service) -> std::optional<std::vector<task::TaskItem>> {
            if (!service) return std::nullopt;
            auto tasks = service->repository().list_open_tasks();
            if (!tasks) return std::nullopt;
            return std::move(tasks).value();
        });
    if (!listed) return std::nullopt;
    return std::move(listed).value();
}

}  // namespace quillomore::shell::watcher
