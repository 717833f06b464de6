/*
 * Stores tasks in one SQLite table behind SqliteTaskRepository. open creates the connection and
 * runs migrate, which steps the schema up one user_version at a time. Every later call prepares a
 * fixed statement, or one assembled from fixed fragments, and binds the values; calls that change
 * a task then read it back through find_listed. Rows become TaskItems through RowReader and
 * read_row, which check each column's storage class and UTF-8 and fill the item in place. The
 * connection, the clock and two listing size hints are the state the methods share.
 */
#include "core/task/sqlite_task_repository.hpp"

#include <uuid/uuid.h>

#include <limits>

#include "core/common/utf8.hpp"

namespace quillomore::task {
namespace {

// Schema version 1 is the full table, two indexes and the version mark, all in one batch. IF NOT
// EXISTS lets it run over a file that already holds the table.
constexpr const char* kSchemaBatch = R"sql(
CREATE TABLE IF NOT EXISTS tasks (
    id TEXT PRIMARY KEY NOT NULL,
    kind TEXT NOT NULL,
    title TEXT NOT NULL,
    note TEXT,
    due_at TEXT,
    started_at TEXT,
    acknowledged_at TEXT,
    last_nudged_at TEXT,
    external_id TEXT,
    calendar_color TEXT,
    reminder_list_uid TEXT,
    workspace_name TEXT,
    repo_hint TEXT,
    escalation_stage TEXT NOT NULL DEFAULT 'Glow',
    criticality INTEGER NOT NULL DEFAULT 1,
    escalate_after_minutes INTEGER NOT NULL DEFAULT 15,
    snooze_minutes INTEGER NOT NULL DEFAULT 10,
    created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_tasks_due_at ON tasks(due_at);
CREATE INDEX IF NOT EXISTS idx_tasks_list_uid ON tasks(reminder_list_uid);
PRAGMA user_version = 1;
)sql";

// Version 2 rewrites every 'Ambient' stage as 'Glow'. The read side maps unknown stages to Glow as
// well.
constexpr const char* kRenameAmbientStage = "UPDATE tasks SET escalation_stage = 'Glow' WHERE escalation_stage = 'Ambient'";

// The placeholders follow the column list, so create_task's bind indices 1 to 18 must match this
// order.
constexpr const char* kInsertTask = R"sql(INSERT INTO tasks (
    id, kind, title, note, due_at, started_at, acknowledged_at, last_nudged_at,
    external_id, calendar_color, reminder_list_uid, workspace_name, repo_hint,
    escalation_stage, criticality, escalate_after_minutes, snooze_minutes, created_at
) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18))sql";

// The column order here is the one the Column enum numbers; adding a column means changing both.
#define QM_TASK_COLUMNS                                                                   \
    "SELECT id, kind, title, note, due_at, started_at, acknowledged_at, last_nudged_at, " \
    "external_id, calendar_color, reminder_list_uid, workspace_name, repo_hint, "         \
    "escalation_stage, criticality, escalate_after_minutes, snooze_minutes, created_at FROM tasks "
constexpr const char* kSelectTasks = QM_TASK_COLUMNS "ORDER BY created_at DESC";
// Open means never acknowledged; the order is newest first, as in the full listing.
constexpr const char* kSelectOpenTasks = QM_TASK_COLUMNS "WHERE acknowledged_at IS NULL ORDER BY created_at DESC";
constexpr const char* kSelectTask = QM_TASK_COLUMNS "WHERE id = ?1";
#undef QM_TASK_COLUMNS

constexpr const char* kAcknowledge = "UPDATE tasks SET acknowledged_at = ?1 WHERE id = ?2";
constexpr const char* kUnacknowledge = "UPDATE tasks SET acknowledged_at = NULL WHERE id = ?1";
constexpr const char* kSnooze = "UPDATE tasks SET due_at = ?1, last_nudged_at = ?2 WHERE id = ?3";
constexpr const char* kDelete = "DELETE FROM tasks WHERE id = ?1";
constexpr const char* kClearCompleted = "DELETE FROM tasks WHERE acknowledged_at IS NOT NULL";
// Compares the stored texts, so the cutoff is bound in the format_db_instant form the rows were
// written with.
constexpr const char* kDeleteCompletedBefore =
    "DELETE FROM tasks WHERE acknowledged_at IS NOT NULL AND acknowledged_at < ?1";

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr const char* kInstantOutOfRange = "instant out of range";

RepositoryError db_error(std::string message) { return RepositoryError::database(std::move(message)); }

// Lets a chain of fallible SQLite calls bail out with the database's text.
#define QM_DB_TRY(expr)                                        \
    do {                                                       \
        if (auto qm_status_ = (expr); !qm_status_) {           \
            return err(db_error(std::move(qm_status_).error())); \
        }                                                      \
    } while (false)

// uuid_unparse_lower writes 36 characters and a terminating NUL, hence the 37-byte buffer and the
// explicit length.
std::string new_task_id() {
    uuid_t raw;
    uuid_generate_random(raw);
    char text[37];
    uuid_unparse_lower(raw, text);
    return std::string(text, 36);
}

// now + factor * unit seconds, or nothing when that leaves the representable range.
std::optional<Instant> shifted(Instant now, std::int64_t factor, std::int64_t unit) {
    std::int64_t seconds = 0;
    if (__builtin_mul_overflow(factor, unit, &seconds)) return std::nullopt;
    return add_seconds(now, seconds);
}

// Subtracts whole seconds and keeps the nanoseconds. Example: 30 days are 30 × 86,400 = 2,592,000
// seconds, and either overflow gives nothing.
std::optional<Instant> shifted_back(Instant now, std::int64_t factor, std::int64_t unit) {
    std::int64_t seconds = 0;
    std::int64_t target = 0;
    if (__builtin_mul_overflow(factor, unit, &seconds)) return std::nullopt;
    if (__builtin_sub_overflow(now.seconds, seconds, &target)) return std::nullopt;
    return Instant::from_unix(target, now.nanos);
}

// ---- Row form ----------------------------------------------------------------------------------

enum Column {
    // Zero-based positions in the SELECT list, from kId = 0 through kCreatedAt = 17.
    kId, kKind, kTitle, kNote, kDueAt, kStartedAt, kAcknowledgedAt, kLastNudgedAt, kExternalId,
    kCalendarColor, kReminderListUid, kWorkspaceName, kRepoHint, kEscalationStage, kCriticality,
    kEscalateAfterMinutes, kSnoozeMinutes, kCreatedAt,
};

// Reads the columns of the current row straight into a task's fields: a listing reads every
// row of the table, so each field is written once, in place.
class RowReader {
public:
    // Holds only references, so the statement, the clock and the caller's optional must all
    // outlive the reader. The optional lets every row of one listing share a single now.
    RowReader(const sqlite::Statement& row, const Clock& clock, std::optional<Instant>& read_instant)
        : row_(row), clock_(clock), read_instant_(read_instant) {}

    // Valid until the next step.
    Result<std::string_view> text_view(int column) const {
        const auto type = row_.column_type(column);
        // NULL is rejected here too, since these columns must hold text.
        if (type != sqlite::ValueType::Text) return err(invalid_type(column, type));
        return checked_text(column);
    }

    Status text(int column, std::string& out) const {
        auto value = text_view(column);
        if (!value) return err(std::move(value).error());
        // assign reuses the field's existing buffer and copies the bytes before the next step
        // invalidates the view.
        out.assign(value->data(), value->size());
        return {};
    }

    Status optional_text(int column, std::optional<std::string>& out) const {
        const auto type = row_.column_type(column);
        if (type == sqlite::ValueType::Null) {
            out.reset();
            return {};
        }
        if (type != sqlite::ValueType::Text) return err(invalid_type(column, type));
        auto value = checked_text(column);
        if (!value) return err(std::move(value).error());
        out.emplace(value->data(), value->size());
        return {};
    }

    // NULL or text that is not RFC 3339 reads as absent; another storage class is an error.
    Status optional_instant(int column, std::optional<Instant>& out) const {
        const auto type = row_.column_type(column);
        // Reset first, so an unparsable text leaves the field absent rather than holding whatever
        // was there.
        out.reset();
        if (type == sqlite::ValueType::Null) return {};
        if (type != sqlite::ValueType::Text) return err(invalid_type(column, type));
        // A parse failure is silent: a malformed due time reads as no due time instead of failing
        // the listing.
        if (auto parsed = parse_rfc3339(row_.column_text(column))) out = *parsed;
        return {};
    }

    Status int64(int column, std::int64_t& out) const {
        const auto type = row_.column_type(column);
        // There is no conversion between storage classes, so a REAL, or TEXT holding a number, is
        // an error.
        if (type != sqlite::ValueType::Integer) return err(invalid_type(column, type));
        out = row_.column_int64(column);
        return {};
    }

    Status int32(int column, std::int32_t& out) const {
        std::int64_t wide = 0;
        if (auto read = int64(column, wide); !read) return read;
        // Example: 3,000,000,000 passes as an int64 but exceeds 2,147,483,647, so it is reported
        // with the column's index and name.
        if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
            return err("Integer " + std::to_string(wide) + " out of range at index " + std::to_string(column) +
                       ", name: " + std::string(row_.column_name(column)));
        }
        out = static_cast<std::int32_t>(wide);
        return {};
    }

    // The listing's own "now", read once when the first row needs it.
    Instant now() const {
        // Read at most once per listing, so every row lacking a creation time gets the same
        // instant.
        if (!read_instant_) read_instant_ = clock_.now_utc();
        return *read_instant_;
    }

private:
    // The column's text once its storage class is known to be text.
    Result<std::string_view> checked_text(int column) const {
        const std::string_view value = row_.column_text(column);
        // Text that is not valid UTF-8 is refused, with the column's index and name.
        if (!is_valid_utf8(value)) return err(invalid_utf8(column));
        return value;
    }
    std::string invalid_type(int column, sqlite::ValueType type) const {
        return "Invalid column type " + std::string(sqlite::name_of(type)) + " at index: " + std::to_string(column) +
               ", name: " + std::string(row_.column_name(column));
    }
    std::string invalid_utf8(int column) const {
        return "Invalid UTF-8 text at index: " + std::to_string(column) + ", name: " +
               std::string(row_.column_name(column));
    }

    const sqlite::Statement& row_;
    const Clock& clock_;
    std::optional<Instant>& read_instant_;
};

// Returns the failing Status unchanged, so read_row's callers see the reader's own message.
#define QM_ROW_TRY(expr)                                   \
    do {                                                   \
        if (auto qm_read_ = (expr); !qm_read_) return qm_read_; \
    } while (false)

// For the calls that yield a view rather than writing a field: it stores the view or returns its
// error.
#define QM_ROW_VIEW(target, expr)                                  \
    do {                                                           \
        auto qm_view_ = (expr);                                    \
        if (!qm_view_) return err(std::move(qm_view_).error());    \
        target = *qm_view_;                                        \
    } while (false)

// Fills `task`, a default-constructed item, from the current row.
Status read_row(const RowReader& row, TaskItem& task) {
    // Views into the current row, used only before read_row returns and before any further step.
    std::string_view kind;
    std::string_view stage;
    std::optional<Instant> created;
    QM_ROW_TRY(row.text(kId, task.id));
    QM_ROW_VIEW(kind, row.text_view(kKind));
    QM_ROW_TRY(row.text(kTitle, task.title));
    QM_ROW_TRY(row.optional_text(kNote, task.note));
    QM_ROW_TRY(row.optional_instant(kDueAt, task.due_at));
    QM_ROW_TRY(row.optional_instant(kStartedAt, task.started_at));
    QM_ROW_TRY(row.optional_instant(kAcknowledgedAt, task.acknowledged_at));
    QM_ROW_TRY(row.optional_instant(kLastNudgedAt, task.last_nudged_at));
    QM_ROW_TRY(row.optional_text(kExternalId, task.external_id));
    QM_ROW_TRY(row.optional_text(kCalendarColor, task.calendar_color));
    QM_ROW_TRY(row.optional_text(kReminderListUid, task.reminder_list_uid));
    QM_ROW_TRY(row.optional_text(kWorkspaceName, task.workspace_name));
    QM_ROW_TRY(row.optional_text(kRepoHint, task.repo_hint));
    QM_ROW_VIEW(stage, row.text_view(kEscalationStage));
    QM_ROW_TRY(row.int32(kCriticality, task.escalation.criticality));
    QM_ROW_TRY(row.int64(kEscalateAfterMinutes, task.escalation.escalate_after_minutes));
    QM_ROW_TRY(row.int64(kSnoozeMinutes, task.escalation.snooze_minutes));
    // Read as an instant, so a missing or malformed creation time falls back instead of failing.
    QM_ROW_TRY(row.optional_instant(kCreatedAt, created));

    // Any kind text other than "Note" reads as a reminder.
    task.kind = kind == "Note" ? TaskKind::Note : TaskKind::Reminder;
    // Anything unknown, the old "Ambient" included, is the mildest stage.
    task.escalation.stage = stage == "Haptic"   ? EscalationStage::Haptic
                            : stage == "Strict" ? EscalationStage::Strict
                                                : EscalationStage::Glow;
    // Example: a row whose created_at is NULL or not RFC 3339 gets the listing's first-read now.
    task.created_at = created ? *created : row.now();
    return {};
}

#undef QM_ROW_TRY
#undef QM_ROW_VIEW

}  // namespace

RepoResult<std::unique_ptr<SqliteTaskRepository>> SqliteTaskRepository::open(const std::string& path,
                                                                               const Clock& clock) {
    auto connection = sqlite::Connection::open(path);
    if (!connection) return err(db_error(std::move(connection).error()));
    // The repository takes the moved connection. Migration runs before the repository is handed
    // out, so callers never work on an unmigrated file.
    std::unique_ptr<SqliteTaskRepository> repo(new SqliteTaskRepository(std::move(connection).value(), clock));
    if (auto migrated = repo->migrate(); !migrated) return err(std::move(migrated).error());
    return repo;
}

RepoResult<void> SqliteTaskRepository::migrate() {
    auto version_query = connection_.prepare("PRAGMA user_version;");
    if (!version_query) return err(db_error(std::move(version_query).error()));
    auto has_row = version_query->step();
    if (!has_row) return err(db_error(std::move(has_row).error()));
    if (!*has_row) return err(db_error("PRAGMA user_version answered no row"));
    // A fresh file reads 0.
    std::int64_t version = version_query->column_int64(0);
    if (version > kCurrentSchemaVersion) {
        // Its tables may mean something this build does not know; changing them could lose data.
        return err(db_error("the database was made by a newer version of Quillomore (schema version " +
                            std::to_string(version) + ", this version knows up to " +
                            std::to_string(kCurrentSchemaVersion) + ")"));
    }

    // Applies one version per pass and advances only after it succeeds. From 0, the batch for 1
    // runs first, then each later case in turn up to kCurrentSchemaVersion.
    while (version < kCurrentSchemaVersion) {
        const std::int64_t target = version + 1;
        switch (target) {
            case 1:
                QM_DB_TRY(connection_.execute_batch(kSchemaBatch));
                break;
            case 2:
                QM_DB_TRY(connection_.execute_batch(kRenameAmbientStage));
                // Written after the rename, so a failed rename leaves the version at 1 and the
                // step runs again on the next open.
                QM_DB_TRY(connection_.execute_batch("PRAGMA user_version = 2"));
                break;
            default:
                // Reached when kCurrentSchemaVersion names a version this switch has no case for.
                return err(db_error("unknown database migration version: " + std::to_string(target)));
        }
        version = target;
    }
    return {};
}

RepoResult<std::vector<TaskItem>> SqliteTaskRepository::list_tasks() {
    return list_rows(kSelectTasks, listing_size_hint_);
}

RepoResult<std::vector<TaskItem>> SqliteTaskRepository::list_open_tasks() {
    return list_rows(kSelectOpenTasks, open_listing_size_hint_);
}

// size_hint is the member kept for this kind of listing; it changes only after a listing
// completes.
RepoResult<std::vector<TaskItem>> SqliteTaskRepository::list_rows(const char* select, std::size_t& size_hint) {
    auto query = connection_.prepare(select);
    if (!query) return err(db_error(std::move(query).error()));
    std::vector<TaskItem> tasks;
    // Sized from the previous listing: one allocation instead of a chain of growing ones,
    // which on a large table costs more than reading the rows.
    tasks.reserve(size_hint + size_hint / 8 + 8);
    std::optional<Instant> read_instant;
    const RowReader row(*query, clock_, read_instant);
    for (;;) {
        auto has_row = query->step();
        if (!has_row) return err(db_error(std::move(has_row).error()));
        if (!*has_row) break;
        // Read in place: a task is never moved once its row is read.
        if (auto read = read_row(row, tasks.emplace_back()); !read) return err(db_error(std::move(read).error()));
    }
    // Not reached on failure, so a failed listing keeps the earlier hint.
    size_hint = tasks.size();
    return tasks;
}

// Runs the single-row query directly, without touching the listing hints.
RepoResult<TaskItem> SqliteTaskRepository::find_task(std::string_view id) {
    auto query = connection_.prepare(kSelectTask);
    if (!query) return err(db_error(std::move(query).error()));
    if (auto bound = query->bind_text(1, id); !bound) return err(db_error(std::move(bound).error()));
    auto has_row = query->step();
    if (!has_row) return err(db_error(std::move(has_row).error()));
    if (!*has_row) return err(RepositoryError::not_found());
    std::optional<Instant> read_instant;
    const RowReader row(*query, clock_, read_instant);
    TaskItem task;
    if (auto read = read_row(row, task); !read) return err(db_error(std::move(read).error()));
    return task;
}

// Reads back through the full listing, which also refreshes its size hint. It falls back to the
// single-row query only when the listing itself fails.
RepoResult<TaskItem> SqliteTaskRepository::find_listed(std::string_view id) {
    auto tasks = list_tasks();
    if (tasks) {
        for (TaskItem& task : *tasks) {
            if (task.id == id) return std::move(task);
        }
        // A listing that succeeded without the id means the row is absent, as after an update of
        // an unknown id.
        return err(RepositoryError::not_found());
    }
    // The statement has run by now: a damaged row elsewhere in the table must not turn it
    // into a failure, or a caller that retries would write it twice.
    auto alone = find_task(id);
    // The single-row result, or its NotFound, is passed through as is. Any other failure is
    // reworded to say the write already happened.
    if (alone || alone.error().kind() == RepositoryError::Kind::NotFound) return alone;
    return err(db_error("the change was saved, but the task could not be read back: " + alone.error().message()));
}

RepoResult<TaskItem> SqliteTaskRepository::create_task(NewTaskRequest request) {
    const std::string id = new_task_id();
    // One clock read serves both started_at and created_at, so a new task's two stamps are
    // identical.
    const std::string now = format_db_instant(clock_.now_utc());
    // A request without a policy gets EscalationPolicy's defaults.
    const EscalationPolicy policy = request.escalation.value_or(EscalationPolicy{});

    auto insert = connection_.prepare(kInsertTask);
    if (!insert) return err(db_error(std::move(insert).error()));
    sqlite::Statement& st = *insert;
    QM_DB_TRY(st.bind_text(1, id));
    QM_DB_TRY(st.bind_text(2, text_form(request.kind)));
    QM_DB_TRY(st.bind_text(3, request.title));
    QM_DB_TRY(st.bind_optional_text(4, request.note));
    if (request.due_at) {
        QM_DB_TRY(st.bind_text(5, format_db_instant(*request.due_at)));
    } else {
        QM_DB_TRY(st.bind_null(5));
    }
    QM_DB_TRY(st.bind_text(6, now));
    // acknowledged_at and last_nudged_at start out unset.
    QM_DB_TRY(st.bind_null(7));
    QM_DB_TRY(st.bind_null(8));
    QM_DB_TRY(st.bind_optional_text(9, request.external_id));
    QM_DB_TRY(st.bind_optional_text(10, request.calendar_color));
    QM_DB_TRY(st.bind_optional_text(11, request.reminder_list_uid));
    QM_DB_TRY(st.bind_optional_text(12, request.workspace_name));
    QM_DB_TRY(st.bind_optional_text(13, request.repo_hint));
    QM_DB_TRY(st.bind_text(14, text_form(policy.stage)));
    QM_DB_TRY(st.bind_int64(15, policy.criticality));
    QM_DB_TRY(st.bind_int64(16, policy.escalate_after_minutes));
    QM_DB_TRY(st.bind_int64(17, policy.snooze_minutes));
    QM_DB_TRY(st.bind_text(18, now));
    QM_DB_TRY(st.run());
    // The insert has run by now; find_listed reports any read-back failure as such.
    return find_listed(id);
}

RepoResult<TaskItem> SqliteTaskRepository::update_task(std::string_view id, UpdateTaskRequest request) {
    // Each assignment is a fixed fragment of this code; only the values are bound.
    struct Value {
        std::optional<std::string> text;
        // Bound only when text holds no value.
        std::int64_t integer = 0;
    };
    // Parallel lists: assignment k reads placeholder ?k, whose value sits at values[k-1].
    std::vector<std::string> assignments;
    std::vector<Value> values;
    auto add_text = [&](const char* column, std::string text) {
        values.push_back(Value{std::move(text), 0});
        // The placeholder number is the value's position, taken after the push. Example: title
        // then escalation gives title = ?1, escalation_stage = ?2, criticality = ?3,
        // escalate_after_minutes = ?4, snooze_minutes = ?5.
        assignments.push_back(std::string(column) + " = ?" + std::to_string(values.size()));
    };
    auto add_integer = [&](const char* column, std::int64_t integer) {
        values.push_back(Value{std::nullopt, integer});
        assignments.push_back(std::string(column) + " = ?" + std::to_string(values.size()));
    };
    if (request.title) add_text("title", std::move(*request.title));
    if (request.note) add_text("note", std::move(*request.note));
    if (request.due_at) add_text("due_at", format_db_instant(*request.due_at));
    if (request.kind) add_text("kind", std::string(text_form(*request.kind)));
    if (request.escalation) {
        add_text("escalation_stage", std::string(text_form(request.escalation->stage)));
        add_integer("criticality", request.escalation->criticality);
        add_integer("escalate_after_minutes", request.escalation->escalate_after_minutes);
        add_integer("snooze_minutes", request.escalation->snooze_minutes);
    }

    // A request with nothing to change runs no SQL and just reads the task back, which also
    // reports an unknown id as not found.
    if (!assignments.empty()) {
        std::string sql = "UPDATE tasks SET ";
        for (std::size_t i = 0; i < assignments.size(); ++i) {
            if (i != 0) sql += ", ";
            sql += assignments[i];
        }
        // The id takes the next number after the values, ?6 in the example above.
        const int id_index = static_cast<int>(values.size()) + 1;
        sql += " WHERE id = ?" + std::to_string(id_index);

        auto update = connection_.prepare(sql);
        if (!update) return err(db_error(std::move(update).error()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            if (values[i].text) {
                QM_DB_TRY(update->bind_text(index, *values[i].text));
            } else {
                QM_DB_TRY(update->bind_int64(index, values[i].integer));
            }
        }
        QM_DB_TRY(update->bind_text(id_index, id));
        // An unknown id changes no row and is not an error here; find_listed then answers not
        // found.
        QM_DB_TRY(update->run());
    }
    return find_listed(id);
}

RepoResult<TaskItem> SqliteTaskRepository::acknowledge_task(std::string_view id) {
    const std::string now = format_db_instant(clock_.now_utc());
    auto update = connection_.prepare(kAcknowledge);
    if (!update) return err(db_error(std::move(update).error()));
    QM_DB_TRY(update->bind_text(1, now));
    QM_DB_TRY(update->bind_text(2, id));
    QM_DB_TRY(update->run());
    // As with update, an unknown id surfaces as not found from the read-back.
    return find_listed(id);
}

RepoResult<TaskItem> SqliteTaskRepository::unacknowledge_task(std::string_view id) {
    auto update = connection_.prepare(kUnacknowledge);
    if (!update) return err(db_error(std::move(update).error()));
    QM_DB_TRY(update->bind_text(1, id));
    QM_DB_TRY(update->run());
    return find_listed(id);
}

RepoResult<TaskItem> SqliteTaskRepository::snooze_task(std::string_view id, std::int64_t minutes) {
    const Instant now = clock_.now_utc();
    // Zero or negative minutes become one, so a snooze always moves the due time forward. Ten
    // minutes put it 600 seconds after now.
    const std::int64_t m = minutes >= 1 ? minutes : 1;
    const auto due = shifted(now, m, kSecondsPerMinute);
    if (!due) return err(db_error(kInstantOutOfRange));
    // last_nudged_at comes from its own clock read, formatted for the database.
    const std::string nudged = format_db_instant(clock_.now_utc());

    auto update = connection_.prepare(kSnooze);
    if (!update) return err(db_error(std::move(update).error()));
    QM_DB_TRY(update->bind_text(1, format_db_instant(*due)));
    QM_DB_TRY(update->bind_text(2, nudged));
    QM_DB_TRY(update->bind_text(3, id));
    auto changed = update->run();
    if (!changed) return err(db_error(std::move(changed).error()));
    // Unlike update, a zero change count is reported directly, before any read-back.
    if (*changed == 0) return err(RepositoryError::not_found());
    return find_listed(id);
}

RepoResult<void> SqliteTaskRepository::delete_task(std::string_view id) {
    auto remove = connection_.prepare(kDelete);
    if (!remove) return err(db_error(std::move(remove).error()));
    QM_DB_TRY(remove->bind_text(1, id));
    auto deleted = remove->run();
    if (!deleted) return err(db_error(std::move(deleted).error()));
    // Zero deleted rows means the id matched nothing.
    if (*deleted == 0) return err(RepositoryError::not_found());
    return {};
}

RepoResult<std::uint64_t> SqliteTaskRepository::clear_completed_tasks() {
    auto remove = connection_.prepare(kClearCompleted);
    if (!remove) return err(db_error(std::move(remove).error()));
    auto deleted = remove->run();
    if (!deleted) return err(db_error(std::move(deleted).error()));
    // Returns how many acknowledged rows were removed; zero is a success.
    return *deleted;
}

RepoResult<std::uint64_t> SqliteTaskRepository::delete_completed_older_than(std::int64_t days) {
    // Example: 7 days puts the cutoff 604,800 seconds before now, and rows acknowledged strictly
    // before it are deleted.
    const auto cutoff = shifted_back(clock_.now_utc(), days, kSecondsPerDay);
    if (!cutoff) return err(db_error(kInstantOutOfRange));
    auto remove = connection_.prepare(kDeleteCompletedBefore);
    if (!remove) return err(db_error(std::move(remove).error()));
    QM_DB_TRY(remove->bind_text(1, format_db_instant(*cutoff)));
    auto deleted = remove->run();
    if (!deleted) return err(db_error(std::move(deleted).error()));
    return *deleted;
}

RepoResult<std::uint64_t> SqliteTaskRepository::clear_completed_between(std::optional<std::string_view> after,
                                                                       std::optional<std::string_view> before) {
    // after is an inclusive bound and before an exclusive one. Both are compared as stored text,
    // and with neither bound every acknowledged row is deleted.
    std::string sql = "DELETE FROM tasks WHERE acknowledged_at IS NOT NULL";
    int next = 1;
    if (after) sql += " AND acknowledged_at >= ?" + std::to_string(next++);
    // next is not advanced here, so with only before present its placeholder is ?1, and with both
    // it is ?2.
    if (before) sql += " AND acknowledged_at < ?" + std::to_string(next);

    auto remove = connection_.prepare(sql);
    if (!remove) return err(db_error(std::move(remove).error()));
    // Binding repeats the same sequence, so each bound text lands on the placeholder built for it.
    next = 1;
    if (after) QM_DB_TRY(remove->bind_text(next++, *after));
    if (before) QM_DB_TRY(remove->bind_text(next, *before));
    auto deleted = remove->run();
    if (!deleted) return err(db_error(std::move(deleted).error()));
    return *deleted;
}

#undef QM_DB_TRY

}  // namespace quillomore::task
