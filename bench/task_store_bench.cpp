// The task store on a file on disk at 100, 1,000 and 10,000 tasks: the repository's list (with
// its JSON answer), create and update beside a bare SELECT and a bare INSERT on the same
// connection, which bound what the repository can cost.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/memory/allocator_tuning.hpp"
#include "core/task/sqlite_task_repository.hpp"
#include "core/task/task_model.hpp"

namespace {

using namespace quillomore;
using namespace quillomore::task;
namespace fs = std::filesystem;

// The eighteen columns come in the same order as in kInsert, so the 0-based indices 14 to 16 that
// BM_BareSelect reads as integers are criticality, escalate_after_minutes and snooze_minutes,
// which bind_row fills with 1, 15 and 10.
constexpr const char* kSelect =
    "SELECT id, kind, title, note, due_at, started_at, acknowledged_at, last_nudged_at, external_id, "
    "calendar_color, reminder_list_uid, workspace_name, repo_hint, escalation_stage, criticality, "
    "escalate_after_minutes, snooze_minutes, created_at FROM tasks ORDER BY created_at DESC";

// The numbered parameters follow the column list one for one, and bind_row fills them by those
// numbers rather than by name.
constexpr const char* kInsert =
    "INSERT INTO tasks (id, kind, title, note, due_at, started_at, acknowledged_at, last_nudged_at, "
    "external_id, calendar_color, reminder_list_uid, workspace_name, repo_hint, escalation_stage, "
    "criticality, escalate_after_minutes, snooze_minutes, created_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";

// Accepting SQLITE_DONE and SQLITE_ROW as well as SQLITE_OK lets the same wrapper guard binds,
// prepares and sqlite3_step; any other code throws with the connection's latest message.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// Binds one realistic row: the texts a task created by the page carries.
void bind_row(sqlite3_stmt* st, sqlite3* db, const std::string& id, const std::string& created, bool completed) {
    // Values built at run time use SQLITE_TRANSIENT so SQLite copies them before the locals go
    // away; string literals can use SQLITE_STATIC.
    const std::string due = "2026-03-02T09:00:00.000+00:00";
    check(sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT), db);
    check(sqlite3_bind_text(st, 2, "Reminder", -1, SQLITE_STATIC), db);
    check(sqlite3_bind_text(st, 3, "Call the dentist about the appointment", -1, SQLITE_STATIC), db);
    check(sqlite3_bind_text(st, 4, "bring the insurance card", -1, SQLITE_STATIC), db);
    check(sqlite3_bind_text(st, 5, due.c_str(), -1, SQLITE_TRANSIENT), db);
    check(sqlite3_bind_text(st, 6, created.c_str(), -1, SQLITE_TRANSIENT), db);
    // A completed row carries its creation time as acknowledged_at. With i % 3 == 0 at 100 tasks,
    // rows 0, 3, …, 99 are completed: 34 of them, leaving 66 open.
    if (completed) {
        check(sqlite3_bind_text(st, 7, created.c_str(), -1, SQLITE_TRANSIENT), db);
    } else {
        check(sqlite3_bind_null(st, 7), db);
    }
    // Parameters 8 to 13 (last_nudged_at through repo_hint) stay NULL, so a seeded task has none
    // of the calendar or workspace links.
    for (int i = 8; i <= 13; ++i) check(sqlite3_bind_null(st, i), db);
    check(sqlite3_bind_text(st, 14, "Glow", -1, SQLITE_STATIC), db);
    check(sqlite3_bind_int64(st, 15, 1), db);
    check(sqlite3_bind_int64(st, 16, 15), db);
    check(sqlite3_bind_int64(st, 17, 10), db);
    check(sqlite3_bind_text(st, 18, created.c_str(), -1, SQLITE_TRANSIENT), db);
}

// A fresh database file holding `count` tasks, and the repository on it.
class Store {
public:
    // mkdtemp rewrites the XXXXXX in place, which is why it is given the string's own writable
    // buffer and why dir_ is set from pattern only afterwards.
    explicit Store(std::int64_t count) {
        std::string pattern = (fs::temp_directory_path() / "quillomore-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        auto opened = SqliteTaskRepository::open((dir_ / "quillomore.db").string());
        if (!opened.ok()) throw std::runtime_error(opened.error().display());
        repo_ = std::move(opened).value();

        // Seed rows go in through the repository's own connection with plain SQL, so seeding skips
        // the repository's create path.
        sqlite3* db = this->db();
        // One transaction around the whole seed commits once instead of once per row, which keeps
        // the 10,000-task setup short.
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr), db);
        for (std::int64_t i = 0; i < count; ++i) {
            char created[64];
            // Each index gets its own second. For example, i = 90061 gives day 1 + 1 = 2, hour 25
            // % 24 = 1, minute 1501 % 60 = 1, second 1 and fraction 713193059 % 1000000 = 193059.
            // That yields "2026-01-02T01:01:01.193059+00:00". Every index below 28 days of seconds
            // is therefore distinct.
            std::snprintf(created, sizeof created, "2026-01-%02lldT%02lld:%02lld:%02lld.%06lld+00:00",
                          static_cast<long long>(1 + i / 86400 % 28), static_cast<long long>(i / 3600 % 24),
                          static_cast<long long>(i / 60 % 60), static_cast<long long>(i % 60),
                          static_cast<long long>(i * 7919 % 1000000));
            bind_row(st, db, "seed-" + std::to_string(i), created, i % 3 == 0);
            check(sqlite3_step(st), db);
            // Resetting reuses the one prepared statement for every row; bind_row rebinds all 18
            // parameters each time.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    // The repository is released before its directory is removed, so its connection to the file is
    // closed first.
    ~Store() {
        repo_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    SqliteTaskRepository& repo() { return *repo_; }
    // The bare benchmarks borrow this handle, so they share the repository's connection. The
    // pointer is valid only while repo_ lives.
    sqlite3* db() { return repo_->connection().handle(); }

private:
    fs::path dir_;
    std::unique_ptr<SqliteTaskRepository> repo_;
};

NewTaskRequest sample_request() {
    NewTaskRequest request;
    request.title = "Call the dentist about the appointment";
    request.note = "bring the insurance card";
    request.kind = TaskKind::Reminder;
    request.due_at = Instant::from_utc_fields(2026, 3, 2, 9, 0, 0, 0);
    return request;
}

void BM_ListTasksJson(benchmark::State& state) {
    Store store(state.range(0));
    for (auto _ : state) {
        auto tasks = store.repo().list_tasks();
        if (!tasks.ok()) state.SkipWithError(tasks.error().display().c_str());
        std::string answer = to_compact_json(*tasks);
        benchmark::DoNotOptimize(answer.data());
    }
}

// The two halves of the list answer, to see where its time goes.
void BM_ListTasksOnly(benchmark::State& state) {
    Store store(state.range(0));
    for (auto _ : state) {
        auto tasks = store.repo().list_tasks();
        benchmark::DoNotOptimize(tasks.ok());
    }
}

// What the due-reminder watcher reads on every pass: the open tasks (here two thirds of the
// table; in a long-used store the completed history is most of it).
void BM_ListOpenTasks(benchmark::State& state) {
    Store store(state.range(0));
    for (auto _ : state) {
        auto tasks = store.repo().list_open_tasks();
        benchmark::DoNotOptimize(tasks.ok());
    }
}

// The list is read once, outside the loop, so only the serialization is timed.
void BM_JsonOnly(benchmark::State& state) {
    Store store(state.range(0));
    const auto tasks = store.repo().list_tasks();
    for (auto _ : state) {
        std::string answer = to_compact_json(*tasks);
        benchmark::DoNotOptimize(answer.data());
    }
}

// What any reader of the table must pay: prepare, step every row, look at each column.
void BM_BareSelect(benchmark::State& state) {
    Store store(state.range(0));
    sqlite3* db = store.db();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr), db);
        std::size_t bytes = 0;
        // sqlite3_column_text gives null for NULL columns, so those add nothing. Summing into
        // bytes and passing the total to DoNotOptimize keeps every column read from being dropped.
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 18; ++c) {
                if (c >= 14 && c <= 16) {
                    bytes += static_cast<std::size_t>(sqlite3_column_int64(st, c));
                } else if (sqlite3_column_text(st, c) != nullptr) {
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
                }
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_CreateTask(benchmark::State& state) {
    Store store(state.range(0));
    for (auto _ : state) {
        // Each iteration creates one task and deletes it with timing paused, so the table stays at
        // range(0) rows for every measured insert.
        auto made = store.repo().create_task(sample_request());
        if (!made.ok()) state.SkipWithError(made.error().display().c_str());
        state.PauseTiming();
        (void)store.repo().delete_task(made->id);
        state.ResumeTiming();
    }
}

void BM_BareInsert(benchmark::State& state) {
    Store store(state.range(0));
    sqlite3* db = store.db();
    std::int64_t n = 0;
    for (auto _ : state) {
        // The counter gives each row a new id. Prepare and finalize sit inside the timed region,
        // so the measured cost includes compiling the statement.
        const std::string id = "bare-" + std::to_string(n++);
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr), db);
        bind_row(st, db, id, "2026-03-01T12:00:00.123456+00:00", false);
        check(sqlite3_step(st), db);
        sqlite3_finalize(st);
        state.PauseTiming();
        (void)store.repo().delete_task(id);
        state.ResumeTiming();
    }
}

// Every iteration renames the same seeded row with a new title, so each update writes a changed
// value and the row count never moves.
void BM_UpdateTask(benchmark::State& state) {
    Store store(state.range(0));
    std::int64_t n = 0;
    for (auto _ : state) {
        UpdateTaskRequest request;
        request.title = "renamed " + std::to_string(n++);
        auto updated = store.repo().update_task("seed-0", request);
        if (!updated.ok()) state.SkipWithError(updated.error().display().c_str());
    }
}

// Each benchmark runs at 100, 1,000 and 10,000 tasks, reported in microseconds; state.range(0) is
// that count, handed to Store.
#define QM_SIZES Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_ListTasksJson)->QM_SIZES;
BENCHMARK(BM_ListTasksOnly)->QM_SIZES;
BENCHMARK(BM_ListOpenTasks)->QM_SIZES;
BENCHMARK(BM_JsonOnly)->QM_SIZES;
BENCHMARK(BM_BareSelect)->QM_SIZES;
BENCHMARK(BM_CreateTask)->QM_SIZES;
BENCHMARK(BM_BareInsert)->QM_SIZES;
BENCHMARK(BM_UpdateTask)->QM_SIZES;

}  // namespace

// The allocator set up as the application's own entry points set it.
int main(int argc, char** argv) {
    // Tuning happens before any benchmark builds a Store, so every run's allocations use the tuned
    // settings.
    quillomore::tune_allocator();
    benchmark::Initialize(&argc, argv);
    // An unrecognized argument ends the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
