/*
 * Tests single passes of the due watcher against a headless app and a fake task store. Each test
 * sets up tasks, quiet hours or a notifications snooze, runs `run_due_watcher_pass`, and compares
 * the recorded event and UI lines, in order, plus the critical-alert flag. Cases that span several
 * passes depend on the fixture's `WatcherLoopState` carrying over from one pass to the next. Some
 * tests run the pass on a worker thread to show that window work is queued for the UI thread and
 * only runs when that queue is drained.
 */
#include "shell/watcher/due_watcher.hpp"

#include <functional>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/settings_file.hpp"
#include "shell/recorded_lines.hpp"
#include "shell/shell_fixture.hpp"
#include "shell/tray/tray.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::shell::watcher {
namespace {

using Lines = std::vector<std::string>;
using testing::lines;

// 2023-11-14T22:13:20Z, a Tuesday.
constexpr Instant kNow{1'700'000'000, 0};

// Builds an instant `seconds` away from kNow. A negative `nanos` borrows one second, so
// `at_offset(0, -1)` gives seconds `kNow - 1` and nanos 999,999,999. It expects `nanos` strictly
// between -1e9 and 1e9.
Instant at_offset(std::int64_t seconds, std::int64_t nanos = 0) {
    Instant t{kNow.seconds + seconds, 0};
    if (nanos < 0) {
        t.seconds -= 1;
        nanos += 1'000'000'000;
    }
    t.nanos = static_cast<std::uint32_t>(nanos);
    return t;
}

// Lines of a pass that newly detects a due task. Later passes while the alert stays up emit only
// the presentation line, plus "overlay-surfaced" while the overlay is not yet interactive.
const Lines kFirstDetection = {
    "ui present_critical_overlay_on_main",
    "event overlay-surfaced null",
    "event focus-reason \"critical_reminder\"",
    "event app-mode \"strict\"",
    "ui haptic_pulse",
    "event haptic-cue \"strict\"",
    "event due-reminder null",
};

// A `nullopt` due time means the task has no due time. Setting `acknowledged_at` marks the task
// completed, which ends an alert.
task::TaskItem due_at(std::optional<Instant> due, std::optional<Instant> acknowledged = std::nullopt) {
    task::TaskItem t;
    t.title = "stretch";
    t.due_at = due;
    t.acknowledged_at = acknowledged;
    return t;
}

// A store whose listing the test controls.
struct FakeStore {
    std::vector<task::TaskItem> tasks;
    // While set, the lister reports a failed listing, which the watcher treats like nothing due.
    bool failing = false;
    // Counts lister calls, so tests can prove a pass listed nothing.
    int listings = 0;

    // The closure captures `this`, so the store must outlive the lister. It returns a copy of
    // `tasks` on each call.
    TaskLister lister() {
        return [this](AppState&) -> std::optional<std::vector<task::TaskItem>> {
            ++listings;
            if (failing) return std::nullopt;
            return tasks;
        };
    }
};

class WatcherPass : public ::testing::Test {
public:
    // The clock is pinned at kNow. The page is marked ready so that passes list tasks. The tray
    // exists so tooltip updates have a target. Setup lines are then discarded so they don't leak
    // into expectations.
    WatcherPass() {
        app.clock.set(kNow);
        app.state.frontend_is_ready = true;
        EXPECT_TRUE(tray::ensure_system_tray(app.handle()).ok());
        app.headless.recorder.take();
    }

    std::chrono::milliseconds pass() { return run_due_watcher_pass(app.handle(), loop, store.lister()); }
    // Clears older records first and requires the normal interval, so the result holds only this
    // pass's lines.
    Lines pass_lines() {
        app.headless.recorder.take();
        EXPECT_EQ(pass(), kPassInterval);
        return lines(app.headless.recorder.take());
    }
    // An alert that is up, with the overlay shown and interactive.
    void alert_up() {
        // A task one minute overdue raises the alert. Marking the overlay interactive stands for
        // the page having taken it, so the next pass emits no "overlay-surfaced".
        store.tasks = {due_at(at_offset(-60))};
        pass();
        app.state.overlay_interactive = true;
    }
    // Writes a single quiet-hours rule into settings under the scoped HOME. Because the zone is
    // UTC, "22:00" is compared with kNow's 22:13:20.
    void quiet_hours(std::string start, std::string end) {
        AppSettings settings;
        settings.quiet_hours_rules = {QuietHoursRule{{}, {}, std::move(start), std::move(end)}};
        ASSERT_TRUE(write_settings(settings).ok());
    }

    // Home and zone are declared before `app`, so they are in place before it is built and outlive
    // it.
    testing::ScopedHome home;
    testing::ScopedTimeZone zone{"UTC"};
    testing::HeadlessApp app;
    FakeStore store;
    WatcherLoopState loop;
};

// One parameterised case. `arrange` runs on the fixture before the measured pass, and
// `alert_after` is the expected `critical_alert_active` value.
struct Situation {
    const char* name;
    std::function<void(WatcherPass&)> arrange;
    Lines expected;
    bool alert_after;
};
// Makes gtest print a case by its name alone.
void PrintTo(const Situation& s, std::ostream* os) { *os << s.name; }

class WatcherSituations : public WatcherPass, public ::testing::WithParamInterface<Situation> {};

TEST_P(WatcherSituations, EmitsAndCallsInOrder) {
    const Situation& s = GetParam();
    s.arrange(*this);
    EXPECT_EQ(pass_lines(), s.expected);
    EXPECT_EQ(app.state.critical_alert_active.load(), s.alert_after);
}

// The name generator uses `Situation::name`, so names must be unique, valid test identifiers. Due
// times are inclusive: due exactly at kNow raises the alert, while one nanosecond later does not.
INSTANTIATE_TEST_SUITE_P(
    Passes, WatcherSituations,
    ::testing::Values(
        Situation{"NothingDue",
                  [](WatcherPass& t) {
                      // One task a minute ahead and one with no due time, so neither is due.
                      t.store.tasks = {due_at(at_offset(60)), due_at(std::nullopt)};
                  },
                  {},
                  false},
        Situation{"FirstDetection", [](WatcherPass& t) { t.store.tasks = {due_at(at_offset(-60))}; },
                  kFirstDetection, true},
        Situation{"StillDueOnlyPresentsAgain", [](WatcherPass& t) { t.alert_up(); },
                  {"ui present_critical_overlay_on_main"}, true},
        Situation{"CompletedMeanwhileEndsTheAlertWithoutHiding",
                  [](WatcherPass& t) {
                      t.alert_up();
                      // Completed after the alert went up. The next pass returns to ambient but
                      // hides nothing, unlike the quiet-hours case.
                      t.store.tasks[0].acknowledged_at = at_offset(-1);
                  },
                  {"event app-mode \"ambient\"", "ui restore_ambient_panel_level"}, false},
        Situation{"FailingListingCountsAsNothingDue",
                  [](WatcherPass& t) {
                      t.alert_up();
                      // A failing listing ends a live alert exactly as an empty listing would.
                      t.store.failing = true;
                  },
                  {"event app-mode \"ambient\"", "ui restore_ambient_panel_level"}, false},
        Situation{"OpenNoteWithAPastDueTime",
                  [](WatcherPass& t) {
                      t.store.tasks = {due_at(at_offset(-60))};
                      // The kind does not matter: a note with a past due time raises the alert
                      // like a reminder.
                      t.store.tasks[0].kind = task::TaskKind::Note;
                  },
                  kFirstDetection, true},
        Situation{"DueExactlyNow", [](WatcherPass& t) { t.store.tasks = {due_at(kNow)}; },
                  kFirstDetection, true},
        Situation{"OneNanosecondAheadIsNotDue",
                  [](WatcherPass& t) { t.store.tasks = {due_at(at_offset(0, 1))}; }, {}, false},
        Situation{"QuietHoursStartEndsTheAlertAndHides",
                  [](WatcherPass& t) {
                      t.alert_up();
                      // 22:13:20 falls inside 22:00–23:00. Besides ending the alert, the pass
                      // minimises the windows and sets overlay interactivity.
                      t.quiet_hours("22:00", "23:00");
                  },
                  {"event app-mode \"ambient\"", "ui restore_ambient_panel_level", "ui minimize_all_windows",
                   "ui set_overlay_interactive"},
                  false},
        Situation{"QuietHoursEndRefreshesTheTooltipThenRaisesTheAlertAgain",
                  [](WatcherPass& t) {
                      t.alert_up();
                      // The first pass falls inside 22:00–22:14 and ends the alert. Moving forty
                      // seconds reaches 22:14:00, which is outside because the end is excluded.
                      // The measured pass therefore announces in full again.
                      t.quiet_hours("22:00", "22:14");
                      t.pass();
                      t.app.clock.set(at_offset(40));  // 22:14:00, the end is excluded
                  },
                  [] {
                      // The tooltip refresh for leaving quiet hours comes before the full
                      // announcement.
                      Lines l{"ui set_tray_tooltip"};
                      l.insert(l.end(), kFirstDetection.begin(), kFirstDetection.end());
                      return l;
                  }(),
                  true},
        Situation{"NotificationsSnoozeRunningOut",
                  [](WatcherPass& t) {
                      t.store.tasks = {due_at(at_offset(-60))};
                      // The snooze ends at now + 10 s. The first pass stays silent, and the
                      // measured pass runs exactly at that end, which already counts as run out.
                      t.app.state.notifications_snooze_until.store(at_offset(10));
                      t.pass();
                      t.app.clock.set(at_offset(10));
                  },
                  [] {
                      // Running out clears the snooze (empty payload) and rebuilds the tray menu
                      // before announcing.
                      Lines l{"ui set_tray_tooltip", "event notifications-snooze \"\"", "ui set_tray_menu"};
                      l.insert(l.end(), kFirstDetection.begin(), kFirstDetection.end());
                      return l;
                  }(),
                  true},
        Situation{"SnoozeThatRanOutDuringQuietHoursOnlyRefreshesTheTooltipAfterwards",
                  [](WatcherPass& t) {
                      // The snooze runs out at +20 s while quiet hours still hold, and quiet hours
                      // end at +40 s. The measured pass then emits only the tooltip refresh, not
                      // the snooze-ended event or the menu rebuild. The store is empty, so no
                      // alert follows.
                      t.quiet_hours("22:00", "22:14");
                      t.app.state.notifications_snooze_until.store(at_offset(10));
                      t.pass();                          // snoozed and quiet
                      t.app.clock.set(at_offset(20));
                      t.pass();                          // quiet only
                      t.app.clock.set(at_offset(40));
                  },
                  {"ui set_tray_tooltip"}, false}),
    [](const ::testing::TestParamInfo<Situation>& info) { return std::string(info.param.name); });

// A failed listing ends the alert, so the next good pass announces in full again instead of only
// presenting.
TEST_F(WatcherPass, AnnouncesOncePerAlertAndAgainAfterAFailedPass) {
    store.tasks = {due_at(at_offset(-5))};
    EXPECT_EQ(pass_lines(), kFirstDetection);
    EXPECT_EQ(pass_lines(), (Lines{"ui present_critical_overlay_on_main", "event overlay-surfaced null"}));
    store.failing = true;
    EXPECT_EQ(pass_lines(), (Lines{"event app-mode \"ambient\"", "ui restore_ambient_panel_level"}));
    store.failing = false;
    EXPECT_EQ(pass_lines(), kFirstDetection);
}

// While the page is not ready, each pass returns the not-ready wait, records nothing and never
// calls the lister. The pass counter still advances once per pass.
TEST_F(WatcherPass, IdlesUntilThePageIsReady) {
    app.state.frontend_is_ready = false;
    store.tasks = {due_at(at_offset(-60))};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pass(), kPageNotReadyWait);
    EXPECT_TRUE(app.headless.recorder.take().empty());
    EXPECT_EQ(store.listings, 0);
    EXPECT_EQ(loop.pass_counter, 3u);
}

// During an hour-long snooze, no pass lists tasks. The tooltip is refreshed only when the counter,
// read after the pass, is a multiple of 12: in 25 passes that is 12 and 24. The clock stays still,
// so the tooltip reads 22:13:20 + 3600 s = 11:13 PM with about 60 minutes left.
TEST_F(WatcherPass, PausedPassesRefreshTheTooltipOnEveryTwelfthPassAndListNothing) {
    app.state.notifications_snooze_until.store(at_offset(3600));
    store.tasks = {due_at(at_offset(-60))};
    std::vector<std::uint32_t> refreshed_on;
    for (int i = 0; i < 25; ++i) {
        pass();
        if (!app.headless.recorder.take().empty()) refreshed_on.push_back(loop.pass_counter);
    }
    EXPECT_EQ(refreshed_on, (std::vector<std::uint32_t>{12, 24}));
    EXPECT_EQ(store.listings, 0);
    EXPECT_TRUE(loop.pause_seen);
    EXPECT_TRUE(loop.snooze_seen);
    EXPECT_EQ(app.headless.tray.tooltip(), "Quillomore \u2014 Reminders snoozed (~60 min left, until 11:13 PM)");
}

TEST_F(WatcherPass, ThePassCounterWraps) {
    // Unsigned wrap: one pass takes the largest counter value to 0.
    loop.pass_counter = 0xFFFFFFFFu;
    pass();
    EXPECT_EQ(loop.pass_counter, 0u);
}

// Events are emitted directly on the worker. The presentation, its "overlay-surfaced" event and
// the haptic pulse are queued and run only when the UI queue is drained.
TEST_F(WatcherPass, ThePresentationIsHandedToTheUiThreadAndNotAwaited) {
    store.tasks = {due_at(at_offset(-60))};
    std::thread worker([this] { pass(); });
    worker.join();
    // The events were emitted on the worker; the window work waits for the UI thread.
    EXPECT_EQ(lines(app.headless.recorder.take()),
              (Lines{"event focus-reason \"critical_reminder\"", "event app-mode \"strict\"",
                     "event haptic-cue \"strict\"", "event due-reminder null"}));
    app.headless.ui.drain();
    EXPECT_EQ(lines(app.headless.recorder.take()),
              (Lines{"ui present_critical_overlay_on_main", "event overlay-surfaced null", "ui haptic_pulse"}));
}

// The queued presentation checks the snooze when it runs, not when it was queued. It therefore
// skips the overlay and its event, the haptic pulse still runs, and the main window stays hidden.
TEST_F(WatcherPass, ASnoozeThatStartsBeforeThePresentationRunsWins) {
    store.tasks = {due_at(at_offset(-60))};
    std::thread worker([this] { pass(); });
    worker.join();
    app.headless.recorder.take();
    // The user snoozes notifications on the UI thread before it gets to the queued presentation.
    app.state.notifications_snooze_until.store(at_offset(600));
    app.headless.ui.drain();
    EXPECT_EQ(lines(app.headless.recorder.take()), (Lines{"ui haptic_pulse"}))
        << "no overlay and no \"overlay-surfaced\" during the snooze";
    EXPECT_FALSE(app.headless.windows.main_window().visible);
}

// The presentation error goes to stderr and the alert stays active. The next pass presents again,
// with "overlay-surfaced" because the overlay never became interactive, but without the full
// announcement.
TEST_F(WatcherPass, AFailingPresentationIsReportedAndTriedAgainNextPass) {
    store.tasks = {due_at(at_offset(-60))};
    app.headless.windows.fail_operation("present_critical_overlay_on_main", "no display");
    ::testing::internal::CaptureStderr();
    pass();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "due watcher: could not present strict overlay: GTK error: no display\n");
    EXPECT_TRUE(app.state.critical_alert_active);
    app.headless.windows.clear_failures();
    EXPECT_EQ(pass_lines(), (Lines{"ui present_critical_overlay_on_main", "event overlay-surfaced null"}));
}

}  // namespace
}  // namespace quillomore::shell::watcher
