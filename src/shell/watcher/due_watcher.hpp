#pragma once
// The due-reminder watcher: every 5 seconds, unless reminders are paused (a notifications
// snooze or quiet hours), it looks for an open task whose due time has passed, presents the
// strict overlay while one is due and announces the alert once when it first finds one.
//
// The loop is one pass function run again and again; tests and the driver run single passes
// with the clock of the application handle and without sleeping.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/common/instant.hpp"
#include "core/common/result.hpp"
#include "core/task/task_model.hpp"
#include "shell/app_handle.hpp"

namespace quillomore::shell::watcher {

inline constexpr std::chrono::milliseconds kPageNotReadyWait{500};
inline constexpr std::chrono::milliseconds kPassInterval{5000};
// Paused passes refresh the tooltip (its minutes left) on every twelfth pass: once a minute.
inline constexpr std::uint32_t kPausedTooltipEvery = 12;

// What the loop remembers from one pass to the next.
struct WatcherLoopState {
    std::uint32_t pass_counter = 0;  // wraps; counts every pass, waiting ones too
    bool pause_seen = false;         // a paused pass ran since the last pass that was not paused
    bool snooze_seen = false;        // the most recent paused pass had a notifications snooze
};

// Lists every task under the task-service lock, releasing it before answering; nothing when
// the lock is poisoned or the listing fails.
using TaskLister = std::function<std::optional<std::vector<task::TaskItem>>(AppState& state)>;

// One pass; answers how long to sleep before the next one.
std::chrono::milliseconds run_due_watcher_pass(const AppHandle& app, WatcherLoopState& loop, const TaskLister& list);

// The watcher's thread: passes one after another, each followed by its sleep, until stopped.
// A stop wakes the sleep at once; a pass under way finishes first.
class DueWatcherThread {
public:
    DueWatcherThread() = default;
    DueWatcherThread(const DueWatcherThread&) = delete;
    DueWatcherThread& operator=(const DueWatcherThread&) = delete;
    ~DueWatcherThread() { stop(); }

    // Starts the loop once (a second start fails); fails when the thread cannot be created.
    Status start(AppHandle app, TaskLister list);
    // Ends the loop and joins its thread; nothing when it is not running.
    void stop();
    bool running() const;
    // Passes begun so far (for tests of the loop's life).
    std::uint32_t passes() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_requested_ = false;
    std::uint32_t passes_ = 0;
    std::thread thread_;
};

}  // namespace quillomore::shell::watcher
