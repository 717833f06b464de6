/*
 * Runs the router's task commands over a real SQLite store via RouterTest, whose clock stands at
 * noon UTC. Reminders are stored relative to that clock with reminder(). log() and events() both
 * drain the headless recorder, so a discarded log() before a step keeps creation events out of
 * what is compared. While an overdue open reminder remains, each change emits strict plus a
 * critical_reminder focus reason; with none left it emits ambient.
 */
#include "shell/router_fixture.hpp"

#include "core/task/sqlite_task_repository.hpp"

namespace quillomore::testing {
namespace {

// Both reminders start overdue, so the mode tracks whether any open one remains: one is left after
// the first completion, none after the second, and one again after the restore.
TEST_F(RouterTest, ChangesReEvaluateTheAppMode) {
    const std::string first = reminder("first", -60);
    const std::string second = reminder("second", -30);
    (void)log();
    ok("complete_task", R"({"id":")" + first + R"("})");
    EXPECT_EQ(events(), (std::vector<std::string>{R"(app-mode "strict")", R"(focus-reason "critical_reminder")"}));
    ok("complete_task", R"({"id":")" + second + R"("})");
    EXPECT_EQ(events(), (std::vector<std::string>{R"(app-mode "ambient")"}));
    ok("restore_task", R"({"id":")" + second + R"("})");
    EXPECT_EQ(events(), (std::vector<std::string>{R"(app-mode "strict")", R"(focus-reason "critical_reminder")"}));
    EXPECT_EQ(ok("delete_task", R"({"id":")" + second + R"("})"), "null");
    ok("delete_task", R"({"id":")" + first + R"("})");
    // Once second is deleted only the completed first is left, so each delete emits ambient even
    // though the mode never changes.
    EXPECT_EQ(events(), (std::vector<std::string>{R"(app-mode "ambient")", R"(app-mode "ambient")"}));
    EXPECT_EQ(error("complete_task", R"({"id":"missing"})"), "repository error: not found");
    EXPECT_EQ(error("update_task", R"({"id":"missing","updates":{"title":"x"}})"), "repository error: not found");
    EXPECT_TRUE(log().empty()) << "a refused change emits nothing";
}

TEST_F(RouterTest, ASavedChangeIsAnsweredBesideADamagedRow) {
    const std::string id = reminder("first", -60);
    auto& store = dynamic_cast<task::SqliteTaskRepository&>(service->repository());
    // The row is inserted straight through SQL with a one-byte blob as its note, and the last
    // assertion shows that no mode events follow while it is stored.
    ASSERT_TRUE(store.connection()
                    .execute_batch("INSERT INTO tasks (id, kind, title, note, created_at) "
                                   "VALUES ('bad', 'Note', 't', x'00', 'c')")
                    .ok());
    (void)log();
    for (const char* name : {"complete_task", "restore_task", "snooze_task"}) {
        const shell::CommandAnswer a = call(name, R"({"id":")" + id + R"(","minutes":5})");
        EXPECT_TRUE(a.ok) << name << " " << a.value_text();
    }
    EXPECT_EQ(ok("delete_task", R"({"id":")" + id + R"("})"), "null");
    EXPECT_TRUE(events().empty()) << "without a listing the app mode is left as it was";
}

// Offset zero makes the due time equal to the clock; the strict events after a mere rename show
// that equality already counts as due.
TEST_F(RouterTest, ATaskDueExactlyNowIsDue) {
    const std::string id = reminder("now", 0);
    (void)log();
    ok("update_task", R"({"id":")" + id + R"(","updates":{"title":"renamed"}})");
    EXPECT_EQ(events(), (std::vector<std::string>{R"(app-mode "strict")", R"(focus-reason "critical_reminder")"}));
    EXPECT_EQ(error("minimize_when_idle", R"({"force":false})"), "Cannot minimize: a reminder is already due.");
    EXPECT_TRUE(log() == std::vector<std::string>{}) << "a refused minimise touches no window";
    EXPECT_EQ(ok("minimize_when_idle", R"({"force":true})"), "null");
    EXPECT_EQ(log(), (std::vector<std::string>{"ui minimize_all_windows", "ui set_overlay_interactive"}));
}

TEST_F(RouterTest, CreationRules) {
    EXPECT_EQ(error("submit_command", R"({"input":"   "})"), "input parsing error: command is empty");
    EXPECT_EQ(error("submit_command", R"({"input":"call bob in 5m #apple"})"), "apple bridge routing is not enabled yet");
    EXPECT_EQ(error("create_task", R"({"task":{"title":"no time","kind":"Reminder"}})"), "reminders require a due date");
    // rfind at position 0 tests only the start of the message; unlike the due_at answered below,
    // this input has no trailing Z.
    EXPECT_EQ(error("create_timed_task", R"({"title":"x","dueAtIso":"2026-03-10T12:00:00"})").rfind("Invalid due date format: ", 0), 0u);
    EXPECT_EQ(ok("list_tasks"), "[]");
    shell::CommandAnswer typed = call("submit_command", R"({"input":"call bob in 5m"})");
    ASSERT_TRUE(typed.ok) << typed.value.dump();
    EXPECT_EQ(typed.value["due_at"], "2026-03-10T12:05:00Z");
    EXPECT_EQ(call("create_task", R"({"task":{"title":"idea","kind":"Note"}})").value["kind"], "Note");
}

// a is fresh and counts 1 then 2. b's count of 7 is dated a day before the clock, so it restarts
// at 1. c holds 4294967295, the largest 32-bit unsigned value, and stays there.
TEST_F(RouterTest, SnoozeCountsRiseRollOverAndSaturate) {
    const std::string a = reminder("a", -10);
    const std::string b = reminder("b", -10);
    const std::string c = reminder("c", -10);
    write_file("snooze_counts.json", R"({"entries":{")" + b + R"(":{"date":"2026-03-09","count":7},")" + c +
                                         R"(":{"date":"2026-03-10","count":4294967295}}})");
    struct Step {
        std::string id;
        std::int64_t count;
    };
    for (const Step& s : {Step{a, 1}, Step{a, 2}, Step{b, 1}, Step{c, 4294967295}}) {
        shell::CommandAnswer snoozed = call("snooze_task", R"({"id":")" + s.id + R"(","minutes":0})");
        ASSERT_TRUE(snoozed.ok) << snoozed.value.dump();
        EXPECT_EQ(snoozed.value["snooze_count_today"], s.count);
        EXPECT_EQ(snoozed.value["snooze_count_date"], "2026-03-10");
        // Each snooze counts from the clock rather than from the due time ten seconds earlier, so
        // every answer lands at 12:01.
        EXPECT_EQ(snoozed.value["due_at"], "2026-03-10T12:01:00Z") << "minutes below 1 snooze for one minute";
    }
    shell::CommandAnswer listed = call("list_tasks");
    for (const auto& t : listed.value) {
        const std::int64_t expected = t["id"] == a ? 2 : t["id"] == b ? 1 : 4294967295;
        EXPECT_EQ(t["snooze_count_today"], expected);
    }
    // One day later every stored entry is from a past day, so listings report zero and an empty
    // date instead.
    clock.advance_seconds(86'400);
    for (const auto& t : call("list_tasks").value) {
        EXPECT_EQ(t["snooze_count_today"], 0);
        EXPECT_EQ(t["snooze_count_date"], "");
    }
    EXPECT_EQ(error("snooze_task", R"({"id":"missing","minutes":5})"), "repository error: not found");
}

// done is completed at the clock's time, so a seven-day purge keeps it and a range starting the
// next day misses it. A range with both bounds null takes it, and the final clear finds nothing.
TEST_F(RouterTest, ClearsAndPurgesCompletedTasks) {
    const std::string done_id = reminder("done", 60);
    reminder("open", 60);
    ok("complete_task", R"({"id":")" + done_id + R"("})");
    EXPECT_EQ(ok("purge_old_completed", R"({"days":7})"), "0");
    EXPECT_EQ(ok("clear_completed_tasks_range", R"({"afterIso":"2026-03-11"})"), "0");
    EXPECT_EQ(ok("clear_completed_tasks_range", R"({"afterIso":null,"beforeIso":null})"), "1");
    EXPECT_EQ(call("list_tasks").value.size(), 1u);
    EXPECT_EQ(ok("clear_completed_tasks"), "0");
}

}  // namespace
}  // namespace quillomore::testing
