/*
 * Builds the task service on a SQLite store and folds repository and parser errors into one
 * service error whose texts users and logs see. create finds the data folder, clears leftovers of
 * interrupted writes, then delegates to open_at; update_task checks the reminder due-time rule
 * against the stored task before handing the change to the repository.
 */
#include "core/task/task_service.hpp"

#include "core/common/strict_json.hpp"
#include "core/common/utf8.hpp"
#include "core/paths/app_data_dir.hpp"
#include "core/task/sqlite_task_repository.hpp"

namespace quillomore::task {

std::string TaskServiceError::display() const {
    switch (kind_) {
        case Kind::Repo: return "repository error: " + repo_->display();
        case Kind::Parse: return "input parsing error: " + std::string(parser::display(*parse_));
        case Kind::SystemPath: return "system path error";
        case Kind::AppleRouteNotEnabled: return "apple bridge routing is not enabled yet";
        case Kind::MissingReminderDueDate: return "reminders require a due date";
    }
    // Reached only for a value outside the listed kinds, which then yields an empty text.
    return {};
}

std::string_view TaskServiceError::debug_name() const {
    switch (kind_) {
        case Kind::Repo: return "Repo";
        case Kind::Parse: return "Parse";
        case Kind::SystemPath: return "SystemPath";
        case Kind::AppleRouteNotEnabled: return "AppleRouteNotEnabled";
        case Kind::MissingReminderDueDate: return "MissingReminderDueDate";
    }
    return {};
}

std::string TaskServiceError::debug_form() const {
    switch (kind_) {
        case Kind::Repo: return "Repo(" + repo_->debug_form() + ")";
        case Kind::Parse: return "Parse(" + std::string(parser::debug_name(*parse_)) + ")";
        default: return std::string(debug_name());
    }
}

Result<TaskService, TaskServiceError> TaskService::create() {
    auto dir = paths::app_data_dir();
    // A data folder that cannot be found, or a database path that is not valid UTF-8, both answer
    // SystemPath before any database is opened.
    if (!dir) return err(TaskServiceError::system_path());
    paths::remove_leftover_temporary_files(*dir);
    const std::string db_path = (*dir / "quillomore.db").string();
    if (!is_valid_utf8(db_path)) return err(TaskServiceError::system_path());
    return open_at(db_path);
}

Result<TaskService, TaskServiceError> TaskService::open_at(const std::string& db_path, const Clock& clock) {
    auto repository = SqliteTaskRepository::open(db_path, clock);
    // The implicit conversion from RepositoryError turns an open failure into a Repo error.
    if (!repository) return err(TaskServiceError(std::move(repository).error()));
    return TaskService(std::move(repository).value());
}

Result<TaskItem, TaskServiceError> TaskService::update_task(std::string_view id, UpdateTaskRequest request) {
    auto found = repository_->find_task(id);
    if (!found) return err(TaskServiceError(std::move(found).error()));
    const TaskItem* stored = &*found;

    // The kind after the update. For example, a stored Note with no due time changed to Reminder
    // without a due_at in the request is refused, while a title-only change to a due Reminder
    // passes, since absent members keep the stored values.
    const TaskKind kind = request.kind.value_or(stored->kind);
    if (kind == TaskKind::Reminder && !request.due_at && !stored->due_at) {
        return err(TaskServiceError::missing_reminder_due_date());
    }
    auto updated = repository_->update_task(id, std::move(request));
    if (!updated) return err(TaskServiceError(std::move(updated).error()));
    return std::move(updated).value();
}

}  // namespace quillomore::task
