/*
 * Drives apply_notifications_snooze, clear_notifications_snooze, sync_notifications_snooze_clock
 * and get_notifications_snooze_until against one Recorder that plays both the shell and the event
 * sink, with a fixed clock starting at 20:00 UTC. The tests check the exact order of shell calls
 * and events, that apply ends a showing alert while clear leaves it, that a deadline not in the
 * future is ignored, and that a reached deadline is removed for good.
 */
#include "core/notifications_snooze/notifications_snooze.hpp"
#include "support/utc_instant.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillomore::notifications_snooze {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using quillomore::testing::utc;

// Records every call of the shell and every event in one list, so the order shows. The tray
// refresh reads the deadline back the way the real tray does, which also proves that no lock
// is held while the shell is called.
class Recorder final : public NotificationsSnoozeShell, public EventSink {
public:
    // Holds the fixture's deadline and clock by reference so the tooltip refresh sees the same
    // state the code under test just changed.
    Recorder(NotificationsSnoozeDeadline& deadline, const Clock& clock) : deadline_(deadline), clock_(clock) {}

    std::vector<std::string> log;
    bool fail_every_call = false;

    Status restore_ambient_panel_level() override { return record("restore_ambient_panel_level"); }
    Status minimize_all_windows() override { return record("minimize_all_windows"); }
    Status refresh_tray_snooze_tooltip() override {
        const auto until = sync_notifications_snooze_clock(deadline_, clock_);
        // Logs "none" when no deadline is set, so the log shows what the tray would display.
        return record("refresh_tray_snooze_tooltip " + (until ? format_db_instant(*until) : std::string("none")));
    }
    Status refresh_tray_menu() override { return record("refresh_tray_menu"); }
    void emit(std::string_view event, const nlohmann::ordered_json& payload) noexcept override {
        log.push_back("emit " + std::string(event) + " " + payload.dump());
    }

private:
    Status record(std::string call) {
        log.push_back(std::move(call));
        // The call is logged before failing, so a test still sees every call that was tried.
        if (fail_every_call) return err("window layer is gone");
        return {};
    }

    NotificationsSnoozeDeadline& deadline_;
    const Clock& clock_;
};

class NotificationsSnoozeTest : public ::testing::Test {
protected:
    const Instant now_ = utc(2026, 5, 4, 20, 0);
    FixedClock clock_{now_};
    NotificationsSnoozeDeadline deadline_;
    std::atomic<bool> critical_{false};
    Recorder recorder_{deadline_, clock_};
    // Members are initialized in declaration order, and recorder_ and context_ take references to
    // the members above them, so this order must be kept.
    NotificationsSnoozeContext context_{deadline_, critical_, recorder_, recorder_, clock_};

    // Dereferences the result of add_seconds unchecked; the offsets used here stay close to now_.
    Instant later(std::int64_t seconds) const { return *add_seconds(now_, seconds); }
};

TEST_F(NotificationsSnoozeTest, ApplyEndsAShowingAlertThenHidesRefreshesAndAnnounces) {
    critical_ = true;
    apply_notifications_snooze(context_, utc(2026, 5, 4, 22, 0));
    // With an alert showing, the mode event and the panel restore come before the windows are
    // minimized, and the snooze event comes last.
    EXPECT_THAT(recorder_.log, ElementsAre("emit app-mode \"ambient\"", "restore_ambient_panel_level",
                                           "minimize_all_windows",
                                           "refresh_tray_snooze_tooltip 2026-05-04T22:00:00+00:00",
                                           "refresh_tray_menu",
                                           "emit notifications-snooze \"2026-05-04T22:00:00+00:00\""));
    // Apply clears the critical-alert flag it found set.
    EXPECT_FALSE(critical_);
    EXPECT_EQ(get_notifications_snooze_until(deadline_, clock_), "2026-05-04T22:00:00+00:00");
}

TEST_F(NotificationsSnoozeTest, ApplyWithoutAnAlertSkipsOnlyTheAlertSteps) {
    // The 250,000,000 nanoseconds are formatted as ".250", with milliseconds.
    apply_notifications_snooze(context_, utc(2026, 5, 4, 20, 30, 0, 250'000'000));
    EXPECT_THAT(recorder_.log, ElementsAre("minimize_all_windows",
                                           "refresh_tray_snooze_tooltip 2026-05-04T20:30:00.250+00:00",
                                           "refresh_tray_menu",
                                           "emit notifications-snooze \"2026-05-04T20:30:00.250+00:00\""));
}

TEST_F(NotificationsSnoozeTest, ApplyCarriesOnPastEveryFailingShellCall) {
    critical_ = true;
    recorder_.fail_every_call = true;
    apply_notifications_snooze(context_, later(1800));
    // All six steps still run when every shell call fails; the snooze event is still the last
    // entry.
    EXPECT_EQ(recorder_.log.size(), 6u);
    EXPECT_EQ(recorder_.log.back(), "emit notifications-snooze \"2026-05-04T20:30:00+00:00\"");
}

TEST_F(NotificationsSnoozeTest, ApplyWithADeadlineNotInTheFutureDoesNothing) {
    critical_ = true;
    // A deadline equal to now counts as not in the future, just like earlier ones.
    for (const Instant until : {now_, later(-1), later(-86'400)}) {
        apply_notifications_snooze(context_, until);
    }
    EXPECT_THAT(recorder_.log, IsEmpty());
    // The ignored applies do not clear the alert flag either.
    EXPECT_TRUE(critical_);
    EXPECT_EQ(get_notifications_snooze_until(deadline_, clock_), nullptr);
}

TEST_F(NotificationsSnoozeTest, ALaterApplyReplacesTheDeadlineEvenWithASoonerOne) {
    apply_notifications_snooze(context_, later(7200));
    apply_notifications_snooze(context_, later(1800));
    // The newest apply wins even when it ends sooner than the deadline already set.
    EXPECT_EQ(get_notifications_snooze_until(deadline_, clock_), "2026-05-04T20:30:00+00:00");
}

TEST_F(NotificationsSnoozeTest, ClearRefreshesAndAnnouncesEvenWithoutAPauseAndLeavesTheAlertAlone) {
    critical_ = true;
    // Clear answers null, here with no pause set at all.
    EXPECT_EQ(clear_notifications_snooze(context_), nullptr);
    apply_notifications_snooze(context_, later(3600));
    recorder_.log.clear();
    critical_ = true;
    EXPECT_EQ(clear_notifications_snooze(context_), nullptr);
    // Even with no alert steps, clear refreshes the tooltip (showing "none") and the menu, then
    // announces an empty string.
    EXPECT_THAT(recorder_.log, ElementsAre("refresh_tray_snooze_tooltip none", "refresh_tray_menu",
                                           "emit notifications-snooze \"\""));
    EXPECT_TRUE(critical_);
    EXPECT_EQ(get_notifications_snooze_until(deadline_, clock_), nullptr);
}

TEST_F(NotificationsSnoozeTest, ADeadlineReachedCountsAsPassedAndIsRemoved) {
    apply_notifications_snooze(context_, later(60));
    clock_.advance_seconds(59);
    // One second before the deadline it is still reported.
    EXPECT_EQ(sync_notifications_snooze_clock(deadline_, clock_), later(60));
    clock_.advance_seconds(1);
    // At exactly the deadline it counts as passed and is removed.
    EXPECT_EQ(get_notifications_snooze_until(deadline_, clock_), nullptr);
    // Gone for good: turning the clock back does not bring it back.
    clock_.set(now_);
    EXPECT_EQ(sync_notifications_snooze_clock(deadline_, clock_), std::nullopt);
}

TEST_F(NotificationsSnoozeTest, ANewDeadlineStartsEmpty) {
    EXPECT_EQ(get_notifications_snooze_until(deadline_, clock_), nullptr);
    EXPECT_THAT(recorder_.log, IsEmpty());
}

}  // namespace
}  // namespace quillomore::notifications_snooze
