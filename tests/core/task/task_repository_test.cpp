// The repository's operations on a real SQLite file with a pinned clock.

#include <regex>

#include <gtest/gtest.h>

#include "core/task/sqlite_task_repository.hpp"
#include "task_test_support.hpp"
#include "support/utc_instant.hpp"

namespace quillomore::task {
namespace {

using testing::RawDb;
using testing::TempHome;

using quillomore::testing::utc;

// Builds a Reminder request, and every other field keeps its default.
NewTaskRequest reminder(std::string title, std::optional<Instant> due) {
    NewTaskRequest request;
    request.title = std::move(title);
    request.kind = TaskKind::Reminder;
    request.due_at = due;
    return request;
}

class TaskRepositoryTest : public ::testing::Test {
protected:
    // Opening in SetUp means a failed open stops each test before repo_ is used.
    void SetUp() override {
        auto opened = SqliteTaskRepository::open(db_path().string(), clock_);
        ASSERT_TRUE(opened.ok()) << opened.error().display();
        repo_ = std::move(opened).value();
    }

    std::filesystem::path db_path() const { return home_.path() / "quillomore.db"; }

    // Records a failure and returns a default TaskItem, so later comparisons fail instead of
    // reading an error result.
    TaskItem create(std::string title, std::optional<Instant> due = std::nullopt) {
        auto made = repo_->create_task(reminder(std::move(title), due));
        EXPECT_TRUE(made.ok()) << made.error().display();
        return made.ok() ? *made : TaskItem{};
    }

    // sqlite3_total_changes64 counts rows changed on this connection since it opened. Comparing
    // two readings shows whether an operation wrote anything.
    std::int64_t total_changes() { return sqlite3_total_changes64(repo_->connection().handle()); }

    TempHome home_;
    // now_ must stay declared before clock_: members are initialized in declaration order, and
    // clock_ starts from now_.
    const Instant now_ = utc(2026, 3, 1, 12, 0, 0, 500'000'000);
    FixedClock clock_{now_};
    std::unique_ptr<SqliteTaskRepository> repo_;
};

TEST_F(TaskRepositoryTest, CreateAnswersTheStoredTaskWithDefaults) {
    const TaskItem task = create("Call mum", utc(2026, 3, 1, 13, 0, 0));
    // The id must have the version-4 UUID layout, with a 4 opening the third group and 8, 9, a or
    // b opening the fourth.
    EXPECT_TRUE(std::regex_match(task.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << task.id;
    EXPECT_EQ(task.kind, TaskKind::Reminder);
    EXPECT_EQ(task.title, "Call mum");
    EXPECT_EQ(task.due_at, utc(2026, 3, 1, 13, 0, 0));
    EXPECT_EQ(task.started_at, now_);
    EXPECT_EQ(task.created_at, now_);
    EXPECT_FALSE(task.acknowledged_at);
    EXPECT_FALSE(task.last_nudged_at);
    EXPECT_EQ(task.escalation, EscalationPolicy{});
    EXPECT_EQ(task.snooze_count_today, 0);
    EXPECT_EQ(task.snooze_count_date, "");

    RawDb raw(db_path());
    // Stored instants carry a +00:00 offset and only the fraction digits they need: the half
    // second as .500 and the whole-hour due time with none.
    EXPECT_EQ(raw.scalar("SELECT created_at || ' ' || started_at || ' ' || due_at FROM tasks"),
              "2026-03-01T12:00:00.500+00:00 2026-03-01T12:00:00.500+00:00 2026-03-01T13:00:00+00:00");
    EXPECT_EQ(raw.scalar("SELECT escalation_stage || criticality || '/' || escalate_after_minutes || '/' || "
                         "snooze_minutes FROM tasks"),
              "Glow1/15/10");

    // Two creates at the same pinned instant still get different ids.
    EXPECT_NE(create("second").id, task.id);
}

TEST_F(TaskRepositoryTest, CreateStoresEveryGivenFieldUnchanged) {
    NewTaskRequest request;
    // Quotes and SQL text in the title must come back exactly as given.
    request.title = "it's \"quoted\"; DROP TABLE tasks; --";
    request.kind = TaskKind::Note;
    // An empty note is kept as empty, which is distinct from no note.
    request.note = "";
    request.external_id = "ext";
    request.calendar_color = "#00ff00";
    request.reminder_list_uid = "list";
    request.workspace_name = "ws";
    request.repo_hint = "repo";
    request.escalation = EscalationPolicy{-7, EscalationStage::Strict, -1, 0};
    auto made = repo_->create_task(request);
    ASSERT_TRUE(made.ok()) << made.error().display();
    EXPECT_EQ(made->title, request.title);
    EXPECT_EQ(made->kind, TaskKind::Note);
    EXPECT_EQ(made->note, "");
    EXPECT_FALSE(made->due_at);
    EXPECT_EQ(made->external_id, "ext");
    EXPECT_EQ(made->calendar_color, "#00ff00");
    EXPECT_EQ(made->reminder_list_uid, "list");
    EXPECT_EQ(made->workspace_name, "ws");
    EXPECT_EQ(made->repo_hint, "repo");
    EXPECT_EQ(made->escalation, *request.escalation);
}

TEST_F(TaskRepositoryTest, ListsNewestFirst) {
    const TaskItem first = create("first");
    // Advancing a minute gives the second task a later created_at, so the order is fixed.
    clock_.advance_seconds(60);
    const TaskItem second = create("second");
    auto tasks = repo_->list_tasks();
    ASSERT_TRUE(tasks.ok());
    ASSERT_EQ(tasks->size(), 2u);
    EXPECT_EQ((*tasks)[0], second);
    EXPECT_EQ((*tasks)[1], first);
}

TEST_F(TaskRepositoryTest, OpenListingIsTheListingWithoutCompletedTasks) {
    std::vector<TaskItem> made;
    // a to d are created a minute apart, so d is newest. b stays acknowledged and d is reopened,
    // which leaves a, c and d open.
    for (const char* title : {"a", "b", "c", "d"}) {
        made.push_back(create(title, utc(2026, 3, 1, 13, 0, 0)));
        clock_.advance_seconds(60);
    }
    ASSERT_TRUE(repo_->acknowledge_task(made[1].id).ok());
    ASSERT_TRUE(repo_->acknowledge_task(made[3].id).ok());
    ASSERT_TRUE(repo_->unacknowledge_task(made[3].id).ok());

    auto all = repo_->list_tasks();
    auto open = repo_->list_open_tasks();
    ASSERT_TRUE(all.ok() && open.ok());
    std::vector<TaskItem> expected;
    for (const TaskItem& task : *all) {
        if (!task.acknowledged_at) expected.push_back(task);
    }
    // The open listing keeps the full listing's newest-first order.
    EXPECT_EQ(*open, expected);
    ASSERT_EQ(open->size(), 3u);
    EXPECT_EQ(open->front().title, "d");
}

TEST_F(TaskRepositoryTest, UpdateChangesOnlyGivenFields) {
    const TaskItem task = create("old", utc(2026, 3, 2, 9, 0, 0));

    UpdateTaskRequest nothing;
    // An empty update returns the stored task and changes no rows. An unknown id with an empty
    // request is still not found.
    const auto before = total_changes();
    auto unchanged = repo_->update_task(task.id, nothing);
    ASSERT_TRUE(unchanged.ok());
    EXPECT_EQ(*unchanged, task);
    EXPECT_EQ(total_changes(), before);
    auto missing = repo_->update_task("no-such-id", nothing);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().display(), "not found");

    UpdateTaskRequest title_and_due;
    title_and_due.title = "new";
    // 1'000 nanoseconds is one microsecond, which the file stores with six fraction digits as
    // .000001.
    title_and_due.due_at = utc(2026, 3, 3, 9, 5, 0, 1'000);
    auto updated = repo_->update_task(task.id, title_and_due);
    ASSERT_TRUE(updated.ok()) << updated.error().display();
    TaskItem expected = task;
    expected.title = "new";
    expected.due_at = utc(2026, 3, 3, 9, 5, 0, 1'000);
    EXPECT_EQ(*updated, expected);

    UpdateTaskRequest escalation_and_kind;
    escalation_and_kind.kind = TaskKind::Note;
    escalation_and_kind.note = "n";
    // Fields unset in this request, title and due_at, keep the values from the previous update.
    escalation_and_kind.escalation = EscalationPolicy{std::numeric_limits<std::int32_t>::max(),
                                                      EscalationStage::Haptic, -3,
                                                      std::numeric_limits<std::int64_t>::min()};
    updated = repo_->update_task(task.id, escalation_and_kind);
    ASSERT_TRUE(updated.ok()) << updated.error().display();
    expected.kind = TaskKind::Note;
    expected.note = "n";
    expected.escalation = *escalation_and_kind.escalation;
    EXPECT_EQ(*updated, expected);

    RawDb raw(db_path());
    EXPECT_EQ(raw.scalar("SELECT due_at FROM tasks"), "2026-03-03T09:05:00.000001+00:00");
}

TEST_F(TaskRepositoryTest, UpdateOfUnknownIdChangesNothing) {
    const TaskItem task = create("keep");
    UpdateTaskRequest request;
    request.title = "changed";
    auto missing = repo_->update_task("nope", request);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), RepositoryError::not_found());
    EXPECT_EQ(repo_->list_tasks()->front(), task);
}

TEST_F(TaskRepositoryTest, AcknowledgeAndUnacknowledge) {
    const TaskItem task = create("t");
    // Each acknowledge stamps the clock's current time, here 10 and later 20 seconds after
    // creation.
    clock_.advance_seconds(10);
    auto done = repo_->acknowledge_task(task.id);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done->acknowledged_at, clock_.now_utc());

    clock_.advance_seconds(10);
    done = repo_->acknowledge_task(task.id);  // completing again moves the instant
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done->acknowledged_at, clock_.now_utc());

    auto reopened = repo_->unacknowledge_task(task.id);
    ASSERT_TRUE(reopened.ok());
    EXPECT_FALSE(reopened->acknowledged_at);
    // Reopening clears only acknowledged_at; every other field equals the task as created.
    EXPECT_EQ(*reopened, task);

    EXPECT_EQ(repo_->acknowledge_task("nope").error(), RepositoryError::not_found());
    EXPECT_EQ(repo_->unacknowledge_task("nope").error(), RepositoryError::not_found());
    EXPECT_FALSE(repo_->list_tasks()->front().acknowledged_at);
}

TEST_F(TaskRepositoryTest, SnoozeMovesDueTimeByAtLeastOneMinute) {
    struct Case {
        std::int64_t minutes;
        std::int64_t moved_seconds;
    } cases[] = {{0, 60}, {-5, 60}, {std::numeric_limits<std::int64_t>::min(), 60}, {1, 60}, {30, 1800},
                 {1'000'000, 60'000'000}};
    // The task is due an hour before now and is already acknowledged. Snoozing counts from now,
    // not from the old due time, and keeps the task acknowledged.
    const TaskItem task = create("t", utc(2026, 3, 1, 11, 0, 0));
    ASSERT_TRUE(repo_->acknowledge_task(task.id).ok());
    for (const auto& c : cases) {
        auto snoozed = repo_->snooze_task(task.id, c.minutes);
        ASSERT_TRUE(snoozed.ok()) << c.minutes << ": " << snoozed.error().display();
        EXPECT_EQ(snoozed->due_at, add_seconds(now_, c.moved_seconds)) << c.minutes;
        EXPECT_EQ(snoozed->last_nudged_at, now_);
        EXPECT_TRUE(snoozed->acknowledged_at) << "a completed task stays completed";
    }
}

TEST_F(TaskRepositoryTest, SnoozeOutOfRangeIsRefusedAndChangesNothing) {
    const TaskItem task = create("t", utc(2026, 3, 1, 11, 0, 0));
    for (std::int64_t minutes : {std::numeric_limits<std::int64_t>::max(), std::int64_t{200'000'000'000},
                                 std::int64_t{5'000'000'000}}) {
        auto refused = repo_->snooze_task(task.id, minutes);
        ASSERT_FALSE(refused.ok()) << minutes;
        EXPECT_EQ(refused.error().display(), "database error: instant out of range");
    }
    // The task still equals its created form, so a refused snooze wrote nothing.
    EXPECT_EQ(repo_->list_tasks()->front(), task);
}

TEST_F(TaskRepositoryTest, SnoozeOfUnknownIdIsNotFoundWithoutListing) {
    create("t");
    RawDb raw(db_path());
    // A listing would fail on this row, so NotFound shows that none was attempted.
    raw.exec("INSERT INTO tasks (id, kind, title, due_at, created_at) VALUES ('bad', 'Note', 't', x'00', 'c')");
    auto missing = repo_->snooze_task("nope", 5);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), RepositoryError::not_found());
}

TEST_F(TaskRepositoryTest, DeleteTwiceIsNotFound) {
    const TaskItem task = create("t");
    EXPECT_TRUE(repo_->delete_task(task.id).ok());
    auto again = repo_->delete_task(task.id);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().display(), "not found");
    EXPECT_TRUE(repo_->list_tasks()->empty());
}

// old is completed at the start and recent eight days later. A 7-day purge cuts at one day after
// the start and removes only old.
TEST_F(TaskRepositoryTest, PurgesOfCompletedTasks) {
    const TaskItem open = create("open");
    const TaskItem old_done = create("old");
    ASSERT_TRUE(repo_->acknowledge_task(old_done.id).ok());
    clock_.advance_seconds(8 * 86'400);
    const TaskItem recent_done = create("recent");
    ASSERT_TRUE(repo_->acknowledge_task(recent_done.id).ok());

    auto purged = repo_->delete_completed_older_than(7);
    ASSERT_TRUE(purged.ok());
    EXPECT_EQ(*purged, 1u);
    clock_.advance_seconds(1);
    // One second later the cut-off is now, which is after recent's completion at eight days, so
    // recent goes.
    purged = repo_->delete_completed_older_than(0);  // everything completed before now
    ASSERT_TRUE(purged.ok());
    EXPECT_EQ(*purged, 1u);
    auto left = repo_->list_tasks();
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(left->front().id, open.id);

    const TaskItem future_done = create("x");
    ASSERT_TRUE(repo_->acknowledge_task(future_done.id).ok());
    // -1 day puts the cut-off a day ahead, so a task completed just now counts as older than it.
    EXPECT_EQ(*repo_->delete_completed_older_than(-1), 1u);  // a cut-off in the future
    // clear_completed_tasks removes every completed task regardless of age and reports 0 when none
    // is completed.
    EXPECT_EQ(*repo_->clear_completed_tasks(), 0u);
    ASSERT_TRUE(repo_->acknowledge_task(open.id).ok());
    EXPECT_EQ(*repo_->clear_completed_tasks(), 1u);
    EXPECT_TRUE(repo_->list_tasks()->empty());
}

TEST_F(TaskRepositoryTest, PurgeOutOfRangeIsRefused) {
    const TaskItem done = create("t");
    ASSERT_TRUE(repo_->acknowledge_task(done.id).ok());
    for (std::int64_t days : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                              std::int64_t{3'000'000}, std::int64_t{-3'000'000}}) {
        auto refused = repo_->delete_completed_older_than(days);
        ASSERT_FALSE(refused.ok()) << days;
        EXPECT_EQ(refused.error().display(), "database error: instant out of range");
    }
    EXPECT_EQ(repo_->list_tasks()->size(), 1u);
}

TEST_F(TaskRepositoryTest, RangeClearComparesCompletionTextsAsText) {
    struct Case {
        // after clears rows whose completion text is at or above it, as a shows when its text
        // equals the bound; before clears rows below it. A missing bound leaves that side open,
        // and rows with no completion are never cleared.
        std::optional<std::string_view> after;
        std::optional<std::string_view> before;
        const char* left;  // ids still stored afterwards
    } cases[] = {
        {std::nullopt, std::nullopt, "open"},
        {"2026-03-01T10:00:00+00:00", std::nullopt, "open"},
        {"2026-03-01T10:00:00.000001+00:00", std::nullopt, "a,open"},
        // Same instant as a, but 'Z' sorts after '+' and '.', so a and b are "before" it.
        {"2026-03-01T10:00:00Z", std::nullopt, "a,b,open"},
        {std::nullopt, "2026-03-01T10:00:00.250Z", "b,c,open"},
        // Equal in time to a, yet a's '+' sorts before '.', so a goes.
        {std::nullopt, "2026-03-01T10:00:00.000Z", "b,c,open"},
        // Whole days order right whatever the spelling; c equals the bound in time but its
        // text is smaller.
        {"2026-03-01T00:00:00Z", "2026-03-02T00:00:00Z", "open"},
        {"2026-03-01T00:00:00Z", "2026-03-01T23:59:59Z", "c,open"},
        {"2026-03-03", std::nullopt, "a,b,c,open"},
        // Bounds are values, never SQL.
        {std::nullopt, "' OR 1=1 --", "a,b,c,open"},
    };
    for (const auto& c : cases) {
        {
            RawDb raw(db_path());
            raw.exec("DELETE FROM tasks");
            raw.exec("INSERT INTO tasks (id, kind, title, acknowledged_at, created_at) VALUES "
                     "('a', 'Note', 't', '2026-03-01T10:00:00+00:00', '1'),"
                     "('b', 'Note', 't', '2026-03-01T10:00:00.500+00:00', '2'),"
                     "('c', 'Note', 't', '2026-03-02T00:00:00+00:00', '3'),"
                     "('open', 'Note', 't', NULL, '4')");
        }
        // The last bound starts with an apostrophe, which sorts below every digit, so no
        // completion lies before it and nothing is removed.
        auto cleared = repo_->clear_completed_between(c.after, c.before);
        ASSERT_TRUE(cleared.ok()) << cleared.error().display();
        RawDb raw(db_path());
        EXPECT_EQ(raw.scalar("SELECT group_concat(id, ',') FROM (SELECT id FROM tasks ORDER BY id)"), c.left)
            << (c.after ? *c.after : "-") << " .. " << (c.before ? *c.before : "-");
        const auto stored = std::stoull(raw.scalar("SELECT count(*) FROM tasks"));
        // The returned count equals the rows removed: 4 minus those left.
        EXPECT_EQ(*cleared, 4u - stored);
    }
}

}  // namespace
}  // namespace quillomore::task
