/*
 * Runs watcher passes with the real `list_tasks_for_watcher` against a task database in a
 * temporary home. The tests check which stored tasks raise the alert and show that a poisoned
 * task-service lock reads as nothing due. The service gets its own fixed clock at the same kNow as
 * the app clock.
 */
#include "shell/watcher/task_listing.hpp"

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/task/task_service.hpp"
#include "shell/recorded_lines.hpp"
#include "shell/shell_fixture.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::shell::watcher {
namespace {

// The watcher against a real task database in a private home.
class WatcherOnTheStore : public ::testing::Test {
protected:
    // `open_service` uses `home` and `clock`, which are declared before `app` and so are built
    // before this initialiser runs.
    WatcherOnTheStore() : app(open_service()) {
        app.clock.set(kNow);
        app.state.frontend_is_ready = true;
    }

    std::shared_ptr<task::TaskService> open_service() {
        auto opened = task::TaskService::open_at((home.path() / "quillomore.db").string(), clock);
        EXPECT_TRUE(opened.ok());
        return std::make_shared<task::TaskService>(std::move(opened).value());
    }
    // Creates a task through the service lock held in the app state. The outer result is the lock
    // call and the inner one is the creation. The stored item, with its id, is returned.
    task::TaskItem add(task::TaskKind kind, std::optional<Instant> due) {
        task::NewTaskRequest request;
        request.title = "water the plants";
        request.kind = kind;
        request.due_at = due;
        auto created = app.state.task_service.with_lock(
            [&](std::shared_ptr<task::TaskService>& s) { return s->repository().create_task(request); });
        EXPECT_TRUE(created.ok() && created->ok());
        return created->value();
    }
    // Discards earlier records and ignores the returned wait, keeping only this pass's lines.
    std::vector<std::string> pass() {
        app.headless.recorder.take();
        (void)run_due_watcher_pass(app.handle(), loop, list_tasks_for_watcher);
        return testing::lines(app.headless.recorder.take());
    }

    static constexpr Instant kNow{1'700'000'000, 0};
    testing::ScopedHome home;
    testing::ScopedTimeZone zone{"UTC"};
    FixedClock clock{kNow};
    testing::HeadlessApp app;
    WatcherLoopState loop;
};

// A note without a due time and a reminder one second ahead raise nothing. A note one second
// overdue raises the alert, whose last line is "due-reminder".
TEST_F(WatcherOnTheStore, AnOpenNoteWithAPastDueTimeRaisesTheAlert) {
    add(task::TaskKind::Note, std::nullopt);
    add(task::TaskKind::Reminder, Instant{kNow.seconds + 1, 0});
    EXPECT_EQ(pass(), std::vector<std::string>{});
    add(task::TaskKind::Note, Instant{kNow.seconds - 1, 0});
    EXPECT_EQ(pass().back(), "event due-reminder null");
}

// An acknowledged task stays silent even ten minutes past due.
TEST_F(WatcherOnTheStore, ACompletedTaskNeverRaisesIt) {
    const task::TaskItem t = add(task::TaskKind::Reminder, Instant{kNow.seconds - 600, 0});
    auto done = app.state.task_service.with_lock(
        [&](std::shared_ptr<task::TaskService>& s) { return s->repository().acknowledge_task(t.id); });
    ASSERT_TRUE(done.ok() && done->ok());
    EXPECT_EQ(pass(), std::vector<std::string>{});
}

// The first pass raises the alert. A throw inside `with_lock` then poisons the lock, so later
// listings return no value and the next pass ends the alert.
TEST_F(WatcherOnTheStore, APoisonedTaskServiceLockCountsAsNothingDue) {
    add(task::TaskKind::Reminder, Instant{kNow.seconds - 600, 0});
    EXPECT_EQ(pass().back(), "event due-reminder null");
    try {
        (void)app.state.task_service.with_lock(
            [](std::shared_ptr<task::TaskService>&) -> int { throw std::runtime_error("failed mid-change"); });
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(list_tasks_for_watcher(app.state).has_value());
    EXPECT_EQ(pass(), (std::vector<std::string>{"event app-mode \"ambient\"", "ui restore_ambient_panel_level"}));
}

}  // namespace
}  // namespace quillomore::shell::watcher
