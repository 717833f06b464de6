/*
 * Runs the due-reminder loop: each pass checks that the page is ready, checks whether a
 * notifications snooze or quiet hours pause reminders, then lists open tasks and either presents
 * the strict overlay or ends the alert. A pass keeps its own memory in WatcherLoopState. The alert
 * flag in app.state.critical_alert_active is shared: the pause path, the due path and the not-due
 * path all set or clear it. DueWatcherThread owns one thread that calls the pass again and again
 * and sleeps on a condition variable for the wait the pass returns, so stop() can cut a sleep
 * short.
 */
#include "shell/watcher/due_watcher.hpp"

#include <exception>
#include <system_error>
#include <thread>

#include "core/common/local_time.hpp"
#include "core/common/log_line.hpp"
#include "core/quiet_hours/quiet_hours_match.hpp"
#include "core/settings/settings_file.hpp"
#include "shell/commands/task_due.hpp"
#include "shell/snooze/shell_snooze.hpp"
#include "shell/tray/tray.hpp"
#include "shell/watcher/task_listing.hpp"
#include "shell/windows/windows.hpp"

namespace quillomore::shell::watcher {
namespace {

bool reminders_quiet_now(const AppHandle& app) {
    // Read afresh on every pass: the page may have changed the rules since the last one.
    const AppSettings settings = read_settings();
    return is_quiet_hours_active_at(settings.quiet_hours_rules, to_local(app.clock.now_utc()));
}

bool anything_due(const AppHandle& app, const TaskLister& list) {
    std::optional<std::vector<task::TaskItem>> tasks;
    try {
        tasks = list(app.state);
    } catch (const std::exception&) {
        // A listing that fails abnormally counts like any failing listing: nothing due.
        return false;
    }
    if (!tasks) return false;
    // Reading the clock after the listing means a task that falls due while the listing runs still
    // counts on this pass.
    const Instant now = app.clock.now_utc();  // taken after the listing
    return first_due_task(*tasks, now) != nullptr;
}

void end_alert_for_pause(const AppHandle& app) {
    // exchange reads and clears the flag in one step, so only the pass that finds it set leaves
    // strict mode; later paused passes do nothing here.
    if (!app.state.critical_alert_active.exchange(false)) return;
    windows::emit_app_mode(app, false);
    (void)windows::restore_ambient_panel_level(app);
    (void)windows::minimize_all_windows(app);
}

// The presentation runs later, on the UI thread. A notifications snooze that began in between
// wins: that job then neither presents the overlay nor announces "overlay-surfaced". A failing
// presentation reports itself there and is tried again on the next pass.
void hand_over_presentation(const AppHandle& app) {
    // The job keeps its own copy of the handle, since it runs after this pass has returned.
    AppHandle owned = app;
    Status posted = app.platform.ui.post([owned] {
        if (snooze::sync_notifications_snooze_clock(owned).has_value()) return;
        WindowStatus presented = windows::present_critical_overlay_on_main(owned);
        if (!presented) {
            log_line("due watcher", "could not present strict overlay: " + presented.error().display());
        }
    });
    if (!posted) log_line("due watcher", "the strict overlay could not be handed to the UI thread: " + posted.error());
}

void announce_first_detection(const AppHandle& app) {
    windows::emit_focus_reason(app);
    windows::emit_app_mode(app, true);
    windows::trigger_haptic(app);
    app.platform.events.emit("haptic-cue", "strict");
    app.platform.events.emit("due-reminder", nullptr);
    app.state.critical_alert_active.store(true);
}

}  // namespace

std::chrono::milliseconds run_due_watcher_pass(const AppHandle& app, WatcherLoopState& loop, const TaskLister& list) {
    loop.pass_counter += 1;  // unsigned: wraps
    // Before the page is ready nothing else runs, not even the pause checks, and the next pass
    // comes after the shorter wait.
    if (!app.state.frontend_is_ready.load()) return kPageNotReadyWait;

    const bool snoozed = snooze::sync_notifications_snooze_clock(app).has_value();
    const bool quiet = reminders_quiet_now(app);

    if (snoozed || quiet) {
        end_alert_for_pause(app);
        // Waiting passes also advance the counter. For example, pass 24 refreshes the tooltip and
        // passes 25 to 35 skip it.
        if (loop.pass_counter % kPausedTooltipEvery == 0) (void)tray::refresh_tray_snooze_tooltip(app);
        loop.pause_seen = true;
        // This is overwritten on every paused pass, so a snooze that ends while quiet hours go on
        // leaves it false.
        loop.snooze_seen = snoozed;
        return kPassInterval;
    }

    // On the first pass that is not paused, the tooltip is refreshed once more because neither
    // pause holds now.
    if (loop.pause_seen) (void)tray::refresh_tray_snooze_tooltip(app);
    if (loop.snooze_seen) {
        // The snooze has ended, so the page gets an empty value and the tray menu is rebuilt.
        app.platform.events.emit("notifications-snooze", "");
        (void)tray::refresh_tray_menu(app);
    }

    const bool due = anything_due(app, list);
    // This is read before anything below changes the flag, and it decides whether this pass ends
    // an alert, starts one or only presents again.
    const bool alert_was_up = app.state.critical_alert_active.load();

    if (!due) {
        // Ending here restores the ambient level but does not minimize windows, unlike
        // end_alert_for_pause.
        if (alert_was_up) {
            windows::emit_app_mode(app, false);
            (void)windows::restore_ambient_panel_level(app);
            app.state.critical_alert_active.store(false);
        }
    } else {
        // Handed to the UI thread, not awaited.
        hand_over_presentation(app);
        // Announcements fire only on the first due pass. Each later due pass presents again, which
        // also retries a presentation that failed.
        if (!alert_was_up) announce_first_detection(app);
    }

    loop.pause_seen = false;
    loop.snooze_seen = false;
    return kPassInterval;
}

Status DueWatcherThread::start(AppHandle app, TaskLister list) {
    std::lock_guard lock(mutex_);
    // stop_requested_ is never reset, so a watcher that has been stopped cannot be started again.
    if (thread_.joinable() || stop_requested_) return err(std::string("due watcher: already started"));
    try {
        // The thread captures `this`, so the object must outlive it; the destructor's stop() joins
        // it before members go away.
        thread_ = std::thread([this, app, list = std::move(list)] {
            WatcherLoopState loop;
            std::unique_lock guard(mutex_);
            // The mutex is held only to test the flag and count the pass, and is released for the
            // pass itself, so stop(), running() and passes() never wait on a slow pass.
            while (!stop_requested_) {
                ++passes_;
                guard.unlock();
                std::chrono::milliseconds wait = kPassInterval;
                try {
                    wait = run_due_watcher_pass(app, loop, list);
                } catch (const std::exception& e) {
                    // The loop never stops on its own; the next pass tries again.
                    log_line("due watcher", std::string("pass failed: ") + e.what());
                }
                guard.lock();
                // The predicate ends the wait at once when a stop landed during the pass, and
                // ignores spurious wakeups.
                wake_.wait_for(guard, wait, [this] { return stop_requested_; });
            }
        });
    } catch (const std::system_error& e) {
        // Thread creation fails by throwing, before thread_ is assigned, so thread_ stays
        // unjoinable and start can be tried again.
        return err(std::string("due watcher: could not start its thread: ") + e.what());
    }
    return {};
}

void DueWatcherThread::stop() {
    std::thread joining;
    {
        std::lock_guard lock(mutex_);
        stop_requested_ = true;
        // The thread is moved out under the lock so the join happens without the mutex, which the
        // loop must take to see the flag. A second stop finds an empty thread and returns.
        joining = std::move(thread_);
    }
    wake_.notify_all();
    if (joining.joinable()) joining.join();
}

bool DueWatcherThread::running() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable();
}

std::uint32_t DueWatcherThread::passes() const {
    std::lock_guard lock(mutex_);
    return passes_;
}

}  // namespace quillomore::shell::watcher
