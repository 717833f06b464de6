#pragma once
// The store interface of the tasks and its error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"
#include "core/task/task_model.hpp"

namespace quillomore::task {

class RepositoryError {
public:
    enum class Kind { NotFound, Database };

    static RepositoryError not_found() { return RepositoryError(Kind::NotFound, {}); }
    // `message` is the database layer's own text.
    static RepositoryError database(std::string message) { return RepositoryError(Kind::Database, std::move(message)); }

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }
    // "not found" or "database error: " followed by the message.
    std::string display() const;
    std::string_view debug_name() const { return kind_ == Kind::NotFound ? "NotFound" : "Database"; }
    // The variant with its message: NotFound, Database("disk I/O error").
    std::string debug_form() const;

    friend bool operator==(const RepositoryError&, const RepositoryError&) = default;

private:
    RepositoryError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
    Kind kind_;
    std::string message_;
};

template <class T>
using RepoResult = Result<T, RepositoryError>;

// Every operation that answers a task finds it by listing the table again after its
// statement, so the answer always shows what is stored. When that listing fails (a damaged
// row elsewhere), the task is read by its id alone; only when its own row cannot be read is
// the error answered, and its message then says the change was saved.
class TaskRepository {
public:
    virtual ~TaskRepository() = default;

    virtual RepoResult<TaskItem> create_task(NewTaskRequest request) = 0;
    // All tasks, newest creation first.
    virtual RepoResult<std::vector<TaskItem>> list_tasks() = 0;
    // The tasks not completed, newest creation first: the part of the table that can fall due,
    // for readers that come back every few seconds and need none of the completed history.
    virtual RepoResult<std::vector<TaskItem>> list_open_tasks() = 0;
    // The one task with this id, read without the rest of the table.
    virtual RepoResult<TaskItem> find_task(std::string_view id) = 0;
    virtual RepoResult<TaskItem> update_task(std::string_view id, UpdateTaskRequest request) = 0;
    virtual RepoResult<TaskItem> acknowledge_task(std::string_view id) = 0;
    virtual RepoResult<TaskItem> unacknowledge_task(std::string_view id) = 0;
    // Minutes below 1 snooze for one minute.
    virtual RepoResult<TaskItem> snooze_task(std::string_view id, std::int64_t minutes) = 0;
    virtual RepoResult<void> delete_task(std::string_view id) = 0;
    virtual RepoResult<std::uint64_t> clear_completed_tasks() = 0;
    virtual RepoResult<std::uint64_t> delete_completed_older_than(std::int64_t days) = 0;
    // The bounds are compared with the stored completion texts as text.
    virtual RepoResult<std::uint64_t> clear_completed_between(std::optional<std::string_view> after,
                                                              std::optional<std::string_view> before) = 0;
};

}  // namespace quillomore::task
