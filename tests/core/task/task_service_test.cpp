// The task service: construction from the data folder and the due-time rule of updates.

#include "core/task/task_service.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "task_test_support.hpp"
#include "support/utc_instant.hpp"

namespace quillomore::task {
namespace {

using testing::RawDb;
using testing::TempHome;

using quillomore::testing::utc;

// Each case checks three renderings of one error. The database message keeps its quotes as-is in
// display(), but debug_form() wraps it in quotes and escapes the inner ones.
TEST(TaskServiceError, DisplayTextsAndDebugNames) {
    struct Case {
        TaskServiceError error;
        const char* display;
        const char* debug;
        const char* debug_form;
    } cases[] = {
        {RepositoryError::not_found(), "repository error: not found", "Repo", "Repo(NotFound)"},
        {RepositoryError::database("disk \"I/O\" error"), "repository error: database error: disk \"I/O\" error", "Repo",
         R"(Repo(Database("disk \"I/O\" error")))"},
        {parser::CommandParseError::EmptyInput, "input parsing error: command is empty", "Parse", "Parse(EmptyInput)"},
        {TaskServiceError::system_path(), "system path error", "SystemPath", "SystemPath"},
        {TaskServiceError::apple_route_not_enabled(), "apple bridge routing is not enabled yet", "AppleRouteNotEnabled",
         "AppleRouteNotEnabled"},
        {TaskServiceError::missing_reminder_due_date(), "reminders require a due date", "MissingReminderDueDate",
         "MissingReminderDueDate"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.display(), c.display);
        EXPECT_EQ(c.error.debug_name(), c.debug);
        EXPECT_EQ(c.error.debug_form(), c.debug_form);
    }
    // A RepositoryError converts to TaskServiceError implicitly, and repo() hands back the wrapped
    // value, comparing equal to a freshly built one.
    const TaskServiceError wrapped = RepositoryError::database("x");
    EXPECT_EQ(wrapped.repo(), RepositoryError::database("x"));
}

// TempHome pins HOME, so create() places its database under the test's own folder. RawDb then
// reads the file through a second connection, proving the row was really written and the schema
// version was stamped.
TEST(TaskServiceCreate, OpensTheDatabaseInTheDataFolder) {
    TempHome home;
    auto service = TaskService::create();
    ASSERT_TRUE(service.ok()) << service.error().display();
    NewTaskRequest request;
    request.title = "hello";
    request.kind = TaskKind::Note;
    ASSERT_TRUE(service->repository().create_task(request).ok());

    const auto db = home.path() / ".quillomore" / "quillomore.db";
    ASSERT_TRUE(std::filesystem::exists(db));
    RawDb raw(db);
    EXPECT_EQ(raw.user_version(), 2);
    EXPECT_EQ(raw.scalar("SELECT title FROM tasks"), "hello");
}

// Only files are removed, and only when they start with the dot-name of a data file, as
// ".settings.json." or ".snooze_counts.json.", and end in 16 lowercase hex digits and ".tmp".
// Uppercase digits, a short number, an unknown data name, a missing leading dot, an extra suffix
// or a folder are all kept.
TEST(TaskServiceCreate, RemovesOnlyTheLeftoverTemporaryFilesOfTheDataFiles) {
    TempHome home;
    const auto dir = home.path() / ".quillomore";
    std::filesystem::create_directories(dir);
    const char* leftovers[] = {".settings.json.0123456789abcdef.tmp", ".snooze_counts.json.fedcba9876543210.tmp",
                               ".settings.json.bad.00000000000000ff.tmp"};
    const char* others[] = {".settings.json.0123456789ABCDEF.tmp", ".settings.json.123.tmp", ".notes.json.0123456789abcdef.tmp",
                            "settings.json.0123456789abcdef.tmp", ".settings.json.0123456789abcdef.tmp.keep"};
    for (const char* name : leftovers) std::ofstream(dir / name) << "{";
    for (const char* name : others) std::ofstream(dir / name) << "{";
    std::filesystem::create_directory(dir / ".snooze_counts.json.aaaaaaaaaaaaaaaa.tmp");

    ASSERT_TRUE(TaskService::create().ok());
    for (const char* name : leftovers) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const char* name : others) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".snooze_counts.json.aaaaaaaaaaaaaaaa.tmp")) << "a folder is not ours";
}

TEST(TaskServiceCreate, FailuresMapToSystemPathOrRepo) {
    TempHome home;
    {
        // The data folder cannot be created.
        std::ofstream(home.path() / ".quillomore") << "file";
        // Here a plain file sits where the data folder should go, so creating the folder fails.
        auto service = TaskService::create();
        ASSERT_FALSE(service.ok());
        EXPECT_EQ(service.error(), TaskServiceError::system_path());
        // The blocking file is removed so the next cases can create the folder.
        std::filesystem::remove(home.path() / ".quillomore");
    }
    {
        // A folder whose path is not UTF-8.
        const auto odd_home = home.path() / "h\xff";
        std::filesystem::create_directory(odd_home);
        // HOME is switched for this case only and restored below; otherwise the last case and
        // TempHome's cleanup would see the odd path.
        setenv("HOME", odd_home.c_str(), 1);
        auto service = TaskService::create();
        ASSERT_FALSE(service.ok());
        EXPECT_EQ(service.error().display(), "system path error");
        setenv("HOME", home.path().c_str(), 1);
    }
    {
        std::filesystem::create_directory(home.path() / ".quillomore");
        // The file is long enough for SQLite to inspect its header, so opening fails with SQLite's
        // own message, passed through as a repository database error.
        std::ofstream(home.path() / ".quillomore" / "quillomore.db")
            << "definitely not an SQLite file but long enough to be read as one";
        auto service = TaskService::create();
        ASSERT_FALSE(service.ok());
        EXPECT_EQ(service.error().display(), "repository error: database error: file is not a database");
    }
}

class TaskServiceUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        // open_at takes an explicit file and a fixed clock, so these tests skip the data-folder
        // lookup and get repeatable timestamps.
        auto service = TaskService::open_at((home_.path() / "quillomore.db").string(), clock_);
        ASSERT_TRUE(service.ok()) << service.error().display();
        service_.emplace(std::move(service).value());
    }

    TaskItem create(TaskKind kind, std::optional<Instant> due) {
        NewTaskRequest request;
        request.title = "t";
        request.kind = kind;
        request.due_at = due;
        auto made = service_->repository().create_task(request);
        EXPECT_TRUE(made.ok());
        // When creation fails, the EXPECT records the failure and a default item is returned, so
        // the calling loop can still report its case.
        return made.ok() ? *made : TaskItem{};
    }

    TempHome home_;
    FixedClock clock_{utc(2026, 3, 1, 12, 0, 0)};
    std::optional<TaskService> service_;
};

// The rule is checked on the merged result: kind is new_kind or the stored kind, and due is
// new_due or the stored due. For example, a stored reminder without a due time plus new_kind Note
// merges to a Note, so it succeeds. An unset field keeps the stored value, so these cases cannot
// clear a due time.
TEST_F(TaskServiceUpdate, ReminderNeedsADueTimeAfterTheUpdate) {
    const Instant due = utc(2026, 3, 2, 9, 0, 0);
    struct Case {
        const char* what;
        TaskKind stored_kind;
        std::optional<Instant> stored_due;
        std::optional<TaskKind> new_kind;
        std::optional<Instant> new_due;
        const char* error;  // nullptr when the update succeeds
    } cases[] = {
        {"reminder with due time, title only", TaskKind::Reminder, due, std::nullopt, std::nullopt, nullptr},
        {"reminder without due time, title only", TaskKind::Reminder, std::nullopt, std::nullopt, std::nullopt,
         "reminders require a due date"},
        {"reminder without due time gets one", TaskKind::Reminder, std::nullopt, std::nullopt, due, nullptr},
        {"note becomes reminder without due time", TaskKind::Note, std::nullopt, TaskKind::Reminder, std::nullopt,
         "reminders require a due date"},
        {"note becomes reminder with due time", TaskKind::Note, std::nullopt, TaskKind::Reminder, due, nullptr},
        {"note without due time, title only", TaskKind::Note, std::nullopt, std::nullopt, std::nullopt, nullptr},
        {"reminder without due time becomes note", TaskKind::Reminder, std::nullopt, TaskKind::Note, std::nullopt,
         nullptr},
    };
    // Every case creates its own task in the shared database, so the cases don't disturb each
    // other.
    for (const auto& c : cases) {
        const TaskItem stored = create(c.stored_kind, c.stored_due);
        UpdateTaskRequest request;
        request.title = "changed";
        request.kind = c.new_kind;
        request.due_at = c.new_due;
        auto updated = service_->update_task(stored.id, request);
        if (c.error == nullptr) {
            ASSERT_TRUE(updated.ok()) << c.what << ": " << updated.error().display();
            EXPECT_EQ(updated->title, "changed") << c.what;
        } else {
            ASSERT_FALSE(updated.ok()) << c.what;
            EXPECT_EQ(updated.error().display(), c.error) << c.what;
            // On refusal, the stored row must equal the item as created, title "t" included, so
            // the update wrote nothing.
            const auto tasks = service_->repository().list_tasks();
            const auto kept = std::find_if(tasks->begin(), tasks->end(),
                                           [&](const TaskItem& t) { return t.id == stored.id; });
            ASSERT_NE(kept, tasks->end());
            EXPECT_EQ(*kept, stored) << c.what << ": nothing may change";
        }
    }
}

// Kind Reminder with no due time would break the due-time rule. Getting not_found instead shows
// the id lookup runs first.
TEST_F(TaskServiceUpdate, UnknownIdIsNotFoundBeforeTheDueTimeRule) {
    UpdateTaskRequest request;
    request.kind = TaskKind::Reminder;
    auto updated = service_->update_task("missing", request);
    ASSERT_FALSE(updated.ok());
    EXPECT_EQ(updated.error(), TaskServiceError(RepositoryError::not_found()));
    EXPECT_EQ(updated.error().display(), "repository error: not found");
}

// Every field is unset, and the item is compared whole, so no field, not even the title, may
// change.
TEST_F(TaskServiceUpdate, EmptyUpdateAnswersTheTaskUnchanged) {
    const TaskItem stored = create(TaskKind::Reminder, utc(2026, 3, 2, 9, 0, 0));
    auto updated = service_->update_task(stored.id, UpdateTaskRequest{});
    ASSERT_TRUE(updated.ok());
    EXPECT_EQ(*updated, stored);
}

}  // namespace
}  // namespace quillomore::task
