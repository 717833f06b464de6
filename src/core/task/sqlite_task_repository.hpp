#pragma once
// The task store on one SQLite file: opens the connection, brings the schema up to date and
// runs every operation as one statement of its own (re-listing the table for its answer).

#include <memory>
#include <string>

#include "core/common/clock.hpp"
#include "core/task/sqlite/connection.hpp"
#include "core/task/task_repository.hpp"

namespace quillomore::task {

// The schema version this build writes.
inline constexpr std::int64_t kCurrentSchemaVersion = 2;

class SqliteTaskRepository final : public TaskRepository {
public:
    // Opens (creating when needed) the database at `path` and runs the migrations. A database
    // of a schema newer than this build's is refused and left as it is. `clock`
    // is the source of "now" and must outlive the repository.
    static RepoResult<std::unique_ptr<SqliteTaskRepository>> open(const std::string& path,
                                                                   const Clock& clock = SystemClock::instance());

    RepoResult<TaskItem> create_task(NewTaskRequest request) override;
    RepoResult<std::vector<TaskItem>> list_tasks() override;
    RepoResult<std::vector<TaskItem>> list_open_tasks() override;
    RepoResult<TaskItem> find_task(std::string_view id) override;
    RepoResult<TaskItem> update_task(std::string_view id, UpdateTaskRequest request) override;
    RepoResult<TaskItem> acknowledge_task(std::string_view id) override;
    RepoResult<TaskItem> unacknowledge_task(std::string_view id) override;
    RepoResult<TaskItem> snooze_task(std::string_view id, std::int64_t minutes) override;
    RepoResult<void> delete_task(std::string_view id) override;
    RepoResult<std::uint64_t> clear_completed_tasks() override;
    RepoResult<std::uint64_t> delete_completed_older_than(std::int64_t days) override;
    RepoResult<std::uint64_t> clear_completed_between(std::optional<std::string_view> after,
                                                      std::optional<std::string_view> before) override;

    // The one connection, for callers that measure or inspect the store beside it.
    sqlite::Connection& connection() { return connection_; }

private:
    SqliteTaskRepository(sqlite::Connection connection, const Clock& clock)
        : connection_(std::move(connection)), clock_(clock) {}

    RepoResult<void> migrate();
    // The task as the listing answers it; when the listing fails, the row read alone.
    RepoResult<TaskItem> find_listed(std::string_view id);
    // Every row `select` answers; `size_hint` holds the row count of its last run, which only
    // sizes the next one.
    RepoResult<std::vector<TaskItem>> list_rows(const char* select, std::size_t& size_hint);

    sqlite::Connection connection_;
    const Clock& clock_;
    std::size_t listing_size_hint_ = 0;
    std::size_t open_listing_size_hint_ = 0;
};

}  // namespace quillomore::task
