#include "shell/watcher/task_listing.hpp"

#include "core/task/task_service.hpp"

namespace quillomore::shell::watcher {

std::optional<std::vector<DueFields>> list_due_fields(AppState& state) {
    auto listed = state.task_service.with_lock(
        [](std::shared_ptr<task::TaskService>& service) -> std::optional<std::vector<task::TaskItem>> {
            if (!service) return std::nullopt;
            auto tasks = service->repository().list_tasks();
            if (!tasks) return std::nullopt;
            return std::move(tasks).value();
        });
    if (!listed || !*listed) return std::nullopt;
    std::vector<DueFields> fields;
    fields.reserve((*listed)->size());
    for (const task::TaskItem& t : **listed) fields.push_back(DueFields{t.acknowledged_at, t.due_at});
    return fields;
}

}  // namespace quillomore::shell::watcher
