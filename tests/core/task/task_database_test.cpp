// The file, its schema migrations and the row form, checked on real SQLite files.

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "core/common/atomic_file.hpp"
#include "core/task/sqlite_task_repository.hpp"
#include "task_test_support.hpp"
#include "support/utc_instant.hpp"

namespace quillomore::task {
namespace {

using testing::RawDb;
using testing::TempHome;

using quillomore::testing::utc;

// The table as the first schema version wrote it.
constexpr const char* kVersionOneSchema = R"sql(
CREATE TABLE tasks (id TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, title TEXT NOT NULL, note TEXT,
  due_at TEXT, started_at TEXT, acknowledged_at TEXT, last_nudged_at TEXT, external_id TEXT,
  calendar_color TEXT, reminder_list_uid TEXT, workspace_name TEXT, repo_hint TEXT,
  escalation_stage TEXT NOT NULL DEFAULT 'Glow', criticality INTEGER NOT NULL DEFAULT 1,
  escalate_after_minutes INTEGER NOT NULL DEFAULT 15, snooze_minutes INTEGER NOT NULL DEFAULT 10,
  created_at TEXT NOT NULL);
PRAGMA user_version = 1;
)sql";

// Each test gets a fresh TempHome and a clock pinned at 2026-03-01 12:00:00.5 UTC. db_path names
// one file inside that home, so RawDb and the repository always see the same database.
class TaskDatabase : public ::testing::Test {
protected:
    std::filesystem::path db_path() const { return home_.path() / "quillomore.db"; }

    // Returns the repository or a RepositoryError. Tests that expect the open to fail use this
    // form and inspect error().display().
    RepoResult<std::unique_ptr<SqliteTaskRepository>> open() {
        return SqliteTaskRepository::open(db_path().string(), clock_);
    }

    // Records a non-fatal failure carrying the error text and hands back null, so callers still
    // need ASSERT_TRUE(repo) before dereferencing.
    std::unique_ptr<SqliteTaskRepository> open_ok() {
        auto repo = open();
        EXPECT_TRUE(repo.ok()) << (repo.ok() ? "" : repo.error().display());
        return repo.ok() ? std::move(repo).value() : nullptr;
    }

    // Lists through the repository and answers the error text, or "" on success.
    std::string list_error(SqliteTaskRepository& repo) {
        auto listed = repo.list_tasks();
        return listed.ok() ? "" : listed.error().display();
    }

    TempHome home_;
    // RowFormReadsLeniently compares a fallback created_at against this instant.
    FixedClock clock_{utc(2026, 3, 1, 12, 0, 0, 500'000'000)};
};

TEST_F(TaskDatabase, FreshFileGetsCurrentSchemaWithBothIndexesAndNoRows) {
    auto repo = open_ok();
    ASSERT_TRUE(repo);
    RawDb raw(db_path());
    // Version 2 is the newest schema this code knows, as the refusal message in
    // ANewerSchemaIsRefusedAndLeftUntouched states.
    EXPECT_EQ(raw.user_version(), 2);
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM tasks"), "0");
    // Only indexes named idx_% are listed, which leaves out SQLite's automatic index for the TEXT
    // primary key. The sorted subquery keeps the group_concat order stable.
    EXPECT_EQ(raw.scalar("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                         "WHERE type = 'index' AND tbl_name = 'tasks' AND name LIKE 'idx_%' ORDER BY name)"),
              "idx_tasks_due_at,idx_tasks_list_uid");
    // notnull is quoted because it is an SQL keyword, and coalesce turns a missing default into
    // '-' so every column gives four words. The expected columns, types and defaults are those of
    // kVersionOneSchema.
    EXPECT_EQ(raw.scalar("SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || "
                         "coalesce(dflt_value, '-'), ',') FROM pragma_table_info('tasks')"),
              "id TEXT 1 -,kind TEXT 1 -,title TEXT 1 -,note TEXT 0 -,due_at TEXT 0 -,started_at TEXT 0 -,"
              "acknowledged_at TEXT 0 -,last_nudged_at TEXT 0 -,external_id TEXT 0 -,calendar_color TEXT 0 -,"
              "reminder_list_uid TEXT 0 -,workspace_name TEXT 0 -,repo_hint TEXT 0 -,"
              "escalation_stage TEXT 1 'Glow',criticality INTEGER 1 1,escalate_after_minutes INTEGER 1 15,"
              "snooze_minutes INTEGER 1 10,created_at TEXT 1 -");
    // The second list_tasks result is dereferenced only after the first call has been checked ok.
    ASSERT_TRUE(repo->list_tasks().ok());
    EXPECT_TRUE(repo->list_tasks()->empty());
}

TEST_F(TaskDatabase, VersionOneAmbientRowsBecomeGlow) {
    {
        RawDb raw(db_path());
        // A file built by hand at version 1 makes opening run only migration 2.
        raw.exec(kVersionOneSchema);
        // Three stage spellings: the old exact text 'Ambient', a current stage, and a variant that
        // differs from the first only in case.
        raw.exec("INSERT INTO tasks (id, kind, title, escalation_stage, created_at) VALUES "
                 "('a', 'Reminder', 'old', 'Ambient', '2026-01-01T00:00:00+00:00'),"
                 "('b', 'Note', 'keep', 'Haptic', '2026-01-02T00:00:00+00:00'),"
                 "('c', 'Note', 'odd', 'ambient', '2026-01-03T00:00:00+00:00')");
    }
    auto repo = open_ok();
    ASSERT_TRUE(repo);
    RawDb raw(db_path());
    EXPECT_EQ(raw.user_version(), 2);
    // Migration 2 rewrote only the exact text 'Ambient'. 'ambient' stays in the file, so the
    // migration's match is case-sensitive.
    EXPECT_EQ(raw.scalar("SELECT group_concat(escalation_stage, ',') FROM (SELECT escalation_stage FROM tasks "
                         "ORDER BY id)"),
              "Glow,Haptic,ambient");
    // Only migration 2 ran on this file; the rows read with the stage each text names.
    auto tasks = repo->list_tasks();
    ASSERT_TRUE(tasks.ok()) << tasks.error().display();
    ASSERT_EQ(tasks->size(), 3u);
    // The listing is newest created_at first, so index 0 is c (Jan 3), index 1 is b and index 2 is
    // a.
    EXPECT_EQ((*tasks)[0].escalation.stage, EscalationStage::Glow);    // "ambient" is unknown text
    EXPECT_EQ((*tasks)[1].escalation.stage, EscalationStage::Haptic);
    EXPECT_EQ((*tasks)[2].escalation.stage, EscalationStage::Glow);
}

TEST_F(TaskDatabase, ANewerSchemaIsRefusedAndLeftUntouched) {
    {
        RawDb raw(db_path());
        raw.exec("CREATE TABLE tasks (id TEXT PRIMARY KEY NOT NULL, future TEXT)");
        raw.exec("INSERT INTO tasks VALUES ('a', 'kept')");
        raw.exec("PRAGMA user_version = 7");
    }
    // The whole file is read as bytes before the open, so the later comparison proves that the
    // refused open wrote nothing to it.
    const auto before = read_whole_file(db_path());
    auto repo = open();
    ASSERT_FALSE(repo.ok());
    EXPECT_EQ(repo.error().display(),
              "database error: the database was made by a newer version of Quillomore (schema version 7, this "
              "version knows up to 2)");
    EXPECT_EQ(read_whole_file(db_path()).value(), before.value());
    // The unknown future column and its row are still readable after the refusal.
    EXPECT_EQ(RawDb(db_path()).scalar("SELECT future FROM tasks"), "kept");
}

TEST_F(TaskDatabase, NegativeVersionFailsNamingTheStepItWouldReach) {
    {
        RawDb raw(db_path());
        // -1 is below every known version. The error names 0, the step after -1, and the file is
        // left with no schema objects and still at version -1.
        raw.exec("PRAGMA user_version = -1");
    }
    auto repo = open();
    ASSERT_FALSE(repo.ok());
    // Both the error value and its display form are checked, so the text goes into
    // RepositoryError::database unchanged.
    EXPECT_EQ(repo.error(), RepositoryError::database("unknown database migration version: 0"));
    EXPECT_EQ(repo.error().display(), "database error: unknown database migration version: 0");
    RawDb raw(db_path());
    EXPECT_EQ(raw.user_version(), -1);
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_master"), "0");
}

TEST_F(TaskDatabase, InterruptedFirstMigrationRunsAgain) {
    {
        RawDb raw(db_path());
        raw.exec(kVersionOneSchema);
        // A version-1 table with user_version reset to 0 looks like a file where migration 1 built
        // the table but never recorded its version. Opening succeeds only if migration 1 can run
        // over the existing table while keeping its row.
        raw.exec("PRAGMA user_version = 0");
        raw.exec("INSERT INTO tasks (id, kind, title, created_at) VALUES ('a', 'Note', 't', 'x')");
    }
    auto repo = open_ok();
    ASSERT_TRUE(repo);
    RawDb raw(db_path());
    EXPECT_EQ(raw.user_version(), 2);
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM tasks"), "1");
    // Both idx_ indexes exist after the rerun.
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"), "2");
}

TEST_F(TaskDatabase, UnopenableFilesFailConstruction) {
    {
        std::ofstream junk(db_path());
        // Plain text in place of the database makes the open fail with SQLite's own message.
        junk << "this is not a database, just some text that is long enough to have a header";
    }
    auto junk = open();
    ASSERT_FALSE(junk.ok());
    EXPECT_EQ(junk.error().display(), "database error: file is not a database");

    // The parent folders do not exist, and the open fails instead of creating them.
    auto missing_folder = SqliteTaskRepository::open((home_.path() / "no" / "such" / "x.db").string(), clock_);
    ASSERT_FALSE(missing_folder.ok());
    EXPECT_EQ(missing_folder.error().display(), "database error: unable to open database file");
}

TEST_F(TaskDatabase, RowFormReadsLeniently) {
    auto repo = open_ok();
    ASSERT_TRUE(repo);
    {
        RawDb raw(db_path());
        // Each row stresses the reader: a lower-case kind, free-text and offset instants, a number
        // in due_at, an unknown stage, and integers at the edges of 32 and 64 bits.
        raw.exec("INSERT INTO tasks (id, kind, title, due_at, started_at, acknowledged_at, last_nudged_at, "
                 "escalation_stage, criticality, escalate_after_minutes, snooze_minutes, created_at) VALUES "
                 "('lower', 'note', 'k', 'next tuesday', '2026-05-04T11:05:00+02:00', '2026-05-04 09:05:00Z', "
                 "NULL, 'Strict', -2147483648, -1, 9223372036854775807, '2026-02-01T00:00:00+00:00'),"
                 "('number', 'Note', 'n', 5, NULL, NULL, NULL, 'Ambient', 2147483647, 0, 0, "
                 "'2026-02-02T00:00:00Z'),"
                 "('nodate', 'Reminder', 'u', NULL, NULL, NULL, NULL, 'Haptic', 1, 15, 10, 'garbage')");
    }
    auto tasks = repo->list_tasks();
    ASSERT_TRUE(tasks.ok()) << tasks.error().display();
    ASSERT_EQ(tasks->size(), 3u);

    // Newest first by the stored text: "garbage" sorts after every date.
    const TaskItem& nodate = (*tasks)[0];
    EXPECT_EQ(nodate.id, "nodate");
    // 'garbage' cannot be parsed as an instant, so created_at falls back to the clock's current
    // time and the listing does not fail.
    EXPECT_EQ(nodate.created_at, clock_.now_utc());
    EXPECT_EQ(nodate.escalation.stage, EscalationStage::Haptic);

    // A number in a TEXT column is stored as text by the column's affinity, so it reads as
    // an unparsable instant.
    const TaskItem& number = (*tasks)[1];
    EXPECT_EQ(number.id, "number");
    EXPECT_EQ(number.kind, TaskKind::Note);
    EXPECT_FALSE(number.due_at);
    // The stored stage 'Ambient' is unknown to the reader and becomes Glow. 2147483647, the
    // largest 32-bit value, is accepted as criticality.
    EXPECT_EQ(number.escalation, (EscalationPolicy{2147483647, EscalationStage::Glow, 0, 0}));
    EXPECT_EQ(number.created_at, utc(2026, 2, 2, 0, 0, 0));

    const TaskItem& lower = (*tasks)[2];
    // 'note' differs from 'Note' only in case and is read as Reminder, not Note.
    EXPECT_EQ(lower.kind, TaskKind::Reminder);
    EXPECT_FALSE(lower.due_at);
    // The +02:00 offset is applied, so 11:05 becomes 09:05 UTC. The form with a space separator
    // and Z parses to the same instant.
    EXPECT_EQ(lower.started_at, utc(2026, 5, 4, 9, 5, 0));
    EXPECT_EQ(lower.acknowledged_at, utc(2026, 5, 4, 9, 5, 0));
    EXPECT_FALSE(lower.last_nudged_at);
    EXPECT_EQ(lower.escalation,
              (EscalationPolicy{-2147483648, EscalationStage::Strict, -1, std::numeric_limits<std::int64_t>::max()}));
    // The table has no columns for the snooze counters, so they read as 0 and an empty date.
    EXPECT_EQ(lower.snooze_count_today, 0);
    EXPECT_EQ(lower.snooze_count_date, "");

    // Reading never rewrites a row.
    RawDb raw(db_path());
    EXPECT_EQ(raw.scalar("SELECT due_at FROM tasks WHERE id = 'lower'"), "next tuesday");
    EXPECT_EQ(raw.scalar("SELECT escalation_stage FROM tasks WHERE id = 'number'"), "Ambient");
}

TEST_F(TaskDatabase, BadStorageClassesFailTheWholeListing) {
    // Each case leaves one good row beside one bad row, and the whole listing fails instead of
    // skipping the bad one. The index in each message is the zero-based column position,
    // criticality being 14. 2147483648 is one past the 32-bit maximum and -2147483649 one below
    // the minimum, so criticality is read as a 32-bit integer. 'ten' and 1.5 keep their text and
    // real classes in INTEGER columns.
    struct Case {
        const char* insert;
        const char* error;
    } cases[] = {
        {"INSERT INTO tasks (id, kind, title, due_at, created_at) VALUES ('a', 'Note', 't', x'00', 'c')",
         "database error: Invalid column type Blob at index: 4, name: due_at"},
        {"INSERT INTO tasks (id, kind, title, criticality, created_at) VALUES ('a', 'Note', 't', 2147483648, 'c')",
         "database error: Integer 2147483648 out of range at index 14, name: criticality"},
        {"INSERT INTO tasks (id, kind, title, criticality, created_at) VALUES ('a', 'Note', 't', -2147483649, 'c')",
         "database error: Integer -2147483649 out of range at index 14, name: criticality"},
        {"INSERT INTO tasks (id, kind, title, snooze_minutes, created_at) VALUES ('a', 'Note', 't', 'ten', 'c')",
         "database error: Invalid column type Text at index: 16, name: snooze_minutes"},
        {"INSERT INTO tasks (id, kind, title, escalate_after_minutes, created_at) VALUES ('a', 'Note', 't', 1.5, 'c')",
         "database error: Invalid column type Real at index: 15, name: escalate_after_minutes"},
        {"INSERT INTO tasks (id, kind, title, note, created_at) VALUES ('a', 'Note', 't', x'6869', 'c')",
         "database error: Invalid column type Blob at index: 3, name: note"},
        {"INSERT INTO tasks (id, kind, title, created_at) VALUES ('a', 'Note', CAST(x'61ff' AS TEXT), 'c')",
         "database error: Invalid UTF-8 text at index: 2, name: title"},
    };
    auto repo = open_ok();
    ASSERT_TRUE(repo);
    for (const auto& c : cases) {
        {
            RawDb raw(db_path());
            // Emptying the table first frees the key 'a' for each case.
            raw.exec("DELETE FROM tasks");
            raw.exec("INSERT INTO tasks (id, kind, title, created_at) VALUES ('good', 'Note', 'fine', 'z')");
            raw.exec(c.insert);
        }
        EXPECT_EQ(list_error(*repo), c.error) << c.insert;
    }
}

TEST_F(TaskDatabase, NumberInUntypedDueAtColumnFailsTheListing) {
    // A table written by another program, whose due_at column has no type and so keeps
    // numbers as numbers.
    {
        RawDb raw(db_path());
        // Without a declared type, due_at has no affinity, so an integer stays an integer instead
        // of becoming text as in RowFormReadsLeniently.
        raw.exec("CREATE TABLE tasks (id TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, title TEXT NOT NULL, "
                 "note TEXT, due_at, started_at TEXT, acknowledged_at TEXT, last_nudged_at TEXT, external_id TEXT, "
                 "calendar_color TEXT, reminder_list_uid TEXT, workspace_name TEXT, repo_hint TEXT, "
                 "escalation_stage TEXT NOT NULL DEFAULT 'Glow', criticality INTEGER NOT NULL DEFAULT 1, "
                 "escalate_after_minutes INTEGER NOT NULL DEFAULT 15, snooze_minutes INTEGER NOT NULL DEFAULT 10, "
                 "created_at TEXT NOT NULL)");
        raw.exec("INSERT INTO tasks (id, kind, title, due_at, created_at) VALUES ('a', 'Note', 't', 1767225600, 'c')");
    }
    auto repo = open_ok();
    ASSERT_TRUE(repo);
    // Opening still succeeds, and the listing then refuses the integer in due_at.
    EXPECT_EQ(list_error(*repo), "database error: Invalid column type Integer at index: 4, name: due_at");
}

TEST_F(TaskDatabase, WritesBesideADamagedRowAnswerTheWrittenTask) {
    auto repo = open_ok();
    ASSERT_TRUE(repo);
    NewTaskRequest note;
    note.title = "fine";
    note.kind = TaskKind::Note;
    auto good = repo->create_task(note);
    ASSERT_TRUE(good.ok());
    const std::string id = good->id;
    {
        RawDb raw(db_path());
        // The bad row is inserted after the create, so the good task exists before any listing
        // would break.
        raw.exec("INSERT INTO tasks (id, kind, title, criticality, created_at) VALUES ('bad', 'Note', 't', 2147483648, 'c')");
    }
    // The listing now fails, and each write below must still answer in this state.
    ASSERT_NE(list_error(*repo), "");

    UpdateTaskRequest retitle;
    retitle.title = "renamed";
    // Each write answers with the task it wrote, not a listing, which would fail on the bad row.
    const std::pair<const char*, std::function<RepoResult<TaskItem>()>> writes[] = {
        {"create", [&] { return repo->create_task(note); }},
        {"update", [&] { return repo->update_task(id, retitle); }},
        {"acknowledge", [&] { return repo->acknowledge_task(id); }},
        {"unacknowledge", [&] { return repo->unacknowledge_task(id); }},
        {"snooze", [&] { return repo->snooze_task(id, 5); }},
    };
    for (const auto& [name, write] : writes) {
        auto answered = write();
        ASSERT_TRUE(answered.ok()) << name << ": " << answered.error().display();
        EXPECT_FALSE(answered->id.empty()) << name;
    }
    RawDb raw(db_path());
    EXPECT_EQ(raw.scalar("SELECT title FROM tasks WHERE id = '" + id + "'"), "renamed");
    // The three rows are the first good task, 'bad' and the one create from the loop; the other
    // writes changed the good task in place.
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM tasks"), "3") << "one create, nothing twice";

    // The damaged row itself: written, but not readable, and the error says so.
    auto own = repo->acknowledge_task("bad");
    ASSERT_FALSE(own.ok());
    EXPECT_EQ(own.error().display(),
              "database error: the change was saved, but the task could not be read back: "
              "Integer 2147483648 out of range at index 14, name: criticality");
    // The acknowledge was stored even though the call answered with an error.
    EXPECT_NE(raw.scalar("SELECT acknowledged_at FROM tasks WHERE id = 'bad'"), "NULL");
    // An unknown id gives not found, not a database error.
    EXPECT_EQ(repo->acknowledge_task("missing").error(), RepositoryError::not_found());
}

}  // namespace
}  // namespace quillomore::task
