#pragma once
// The one object through which the rest of the system reaches the task store.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/clock.hpp"
#include "core/common/result.hpp"
#include "core/task/parser/command_parse_error.hpp"
#include "core/task/task_repository.hpp"

namespace quillomore::task {

class TaskServiceError {
public:
    enum class Kind { Repo, Parse, SystemPath, AppleRouteNotEnabled, MissingReminderDueDate };

    // Both conversions keep the inner error unchanged.
    TaskServiceError(RepositoryError repo) : kind_(Kind::Repo), repo_(std::move(repo)) {}  // NOLINT: implicit by design
    TaskServiceError(parser::CommandParseError parse) : kind_(Kind::Parse), parse_(parse) {}  // NOLINT
    static TaskServiceError system_path() { return TaskServiceError(Kind::SystemPath); }
    static TaskServiceError apple_route_not_enabled() { return TaskServiceError(Kind::AppleRouteNotEnabled); }
    static TaskServiceError missing_reminder_due_date() { return TaskServiceError(Kind::MissingReminderDueDate); }

    Kind kind() const { return kind_; }
    // Set only for Repo / Parse.
    const std::optional<RepositoryError>& repo() const { return repo_; }
    const std::optional<parser::CommandParseError>& parse() const { return parse_; }

    // The text users see, e.g. "repository error: not found".
    std::string display() const;
    // The variant's name, e.g. "MissingReminderDueDate".
    std::string_view debug_name() const;
    // The variant with its inner error, e.g. Repo(Database("disk I/O error")), Parse(EmptyInput).
    std::string debug_form() const;

    friend bool operator==(const TaskServiceError&, const TaskServiceError&) = default;

private:
    explicit TaskServiceError(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::optional<RepositoryError> repo_;
    std::optional<parser::CommandParseError> parse_;
};

class TaskService {
public:
    // Opens ~/.quillomore/quillomore.db (creating folder and file when needed) and brings its
    // schema up to date, after removing the temporary files an interrupted write left in the
    // data folder. Start-up calls it once.
    static Result<TaskService, TaskServiceError> create();
    // The same on an explicit database path and clock, for tests and tools.
    static Result<TaskService, TaskServiceError> open_at(const std::string& db_path,
                                                         const Clock& clock = SystemClock::instance());

    explicit TaskService(std::unique_ptr<TaskRepository> repository) : repository_(std::move(repository)) {}

    // An update that would leave a reminder without a due time is refused and changes nothing.
    Result<TaskItem, TaskServiceError> update_task(std::string_view id, UpdateTaskRequest request);

    // Every other operation goes straight to the repository.
    TaskRepository& repository() { return *repository_; }

private:
    std::unique_ptr<TaskRepository> repository_;
};

}  // namespace quillomore::task
