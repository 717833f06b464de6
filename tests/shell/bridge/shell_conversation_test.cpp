// Conversations with the driver that go through the shell's own line kinds: watcher passes,
// tray menu choices, shortcut presses and the tray's model, over the real core in a private
// home.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/bridge/bridge_process.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::testing {
namespace {

using Lines = std::vector<std::string>;

// The group a pass produces when it first finds a due reminder with the page ready: overlay shown,
// focus reason, strict mode, haptic cue, a due-reminder event, and then a 5000 ms wait until the
// next pass.
const Lines kFirstDetection = {
    "ui present_critical_overlay_on_main",
    "event overlay-surfaced null",
    "event focus-reason \"critical_reminder\"",
    "event app-mode \"strict\"",
    "ui haptic_pulse",
    "event haptic-cue \"strict\"",
    "event due-reminder null",
    "ok {\"next_pass_in_ms\":5000}",
};

// The due time lies in the past, so the first pass after creation treats the task as due.
const std::string kPastDue =
    R"({"cmd": "create_timed_task", "args": {"title": "call the dentist", "dueAtIso": "2020-01-02T03:04:05.000Z"}})";

// a is taken by value, so the caller's list is left as it was and the copy gets b appended.
Lines concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An empty group yields an empty string, so the comparison fails instead of reading past the end.
std::string last(const Lines& group) { return group.empty() ? std::string() : group.back(); }

// The group must not be empty. Its last line should be an ok short form, and the JSON after the
// three-character "ok " prefix is parsed.
nlohmann::ordered_json ok_value(const Lines& group) {
    const std::string& answer = group.back();
    EXPECT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    return nlohmann::ordered_json::parse(answer.substr(3));
}

// Each of the ten input lines ends with exactly one ok or err, so the output splits into ten
// groups. The reminder alerts, a 30-minute menu snooze pauses it, and clearing the snooze makes
// the next pass alert afresh.
TEST(ShellConversation, APastDueReminderAlertsUntilTheMenuSnoozesIt) {
    ScopedHome home;
    const BridgeRun run = run_bridge(home.path(), {
                                                      R"({"pass": true})",
                                                      R"({"cmd": "frontend_ready"})",
                                                      kPastDue,
                                                      R"({"pass": true})",
                                                      R"({"pass": true})",
                                                      R"({"menu": "tray.snooze.30m"})",
                                                      R"({"tray": true})",
                                                      R"({"pass": true})",
                                                      R"({"menu": "tray.snooze.clear"})",
                                                      R"({"pass": true})",
                                                  });
    // 0 means the driver exited normally with status 0; a failed spawn or a signal would leave -1.
    ASSERT_EQ(run.exit_status, 0);
    const auto groups = answers(run);
    ASSERT_EQ(groups.size(), 10u) << ::testing::PrintToString(run.lines);

    // Before frontend_ready, a pass asks to be run again in 500 ms instead of 5000 ms.
    EXPECT_EQ(groups[0], (Lines{"ok {\"next_pass_in_ms\":500}"}));  // the page is not ready yet
    EXPECT_EQ(last(groups[1]), "ok null");
    EXPECT_EQ(ok_value(groups[2])["title"], "call the dentist");
    // The pass right after creation is the first to see the task due.
    EXPECT_EQ(groups[3], kFirstDetection);
    // While still alerting, a later pass only presents the overlay again; the mode, haptic and due
    // events are not repeated.
    EXPECT_EQ(groups[4],
              (Lines{"ui present_critical_overlay_on_main", "event overlay-surfaced null", "ok {\"next_pass_in_ms\":5000}"}));

    // The size is asserted first so the slice up to begin()+6 and index 7 stay inside the group.
    ASSERT_EQ(groups[5].size(), 8u) << ::testing::PrintToString(groups[5]);
    EXPECT_EQ(Lines(groups[5].begin(), groups[5].begin() + 6),
              (Lines{"event app-mode \"ambient\"", "ui restore_ambient_panel_level", "ui minimize_all_windows",
                     "ui set_overlay_interactive", "ui set_tray_tooltip", "ui set_tray_menu"}));
    // The snooze payload holds a clock-dependent end time, so only its opening is compared.
    EXPECT_EQ(groups[5][6].rfind("event notifications-snooze \"", 0), 0u) << groups[5][6];
    EXPECT_EQ(groups[5][7], "ok null");

    // The tray model is what the tray line answers. The tooltip ends with a remaining time that
    // varies, so it is matched by prefix.
    const nlohmann::ordered_json tray = ok_value(groups[6]);
    EXPECT_EQ(tray["tooltip"].get<std::string>().rfind("Quillomore \u2014 Reminders snoozed (~", 0), 0u) << tray.dump();
    EXPECT_EQ(tray["menu"][3]["text"], "Snooze active \u2014 reminders paused");
    EXPECT_EQ(tray["menu"][4]["id"], "tray.snooze.clear");

    // While snoozed, a pass presents nothing and keeps the 5000 ms interval.
    EXPECT_EQ(groups[7], (Lines{"ok {\"next_pass_in_ms\":5000}"}));  // paused: nothing presented
    EXPECT_EQ(groups[8],
              (Lines{"ui set_tray_tooltip", "ui set_tray_menu", "event notifications-snooze \"\"", "ok null"}));
    // After clearing, the pass repeats the tooltip and the empty snooze event, then alerts again
    // with the full first-detection group.
    EXPECT_EQ(groups[9], concat({"ui set_tray_tooltip", "event notifications-snooze \"\"", "ui set_tray_menu"},
                                kFirstDetection));
}

// Clearing the snooze from the page updates the tray as well, with the same lines a menu clear
// gives. Afterwards the tray's tooltip and its six-item menu are back to their defaults.
TEST(ShellConversation, ThePageEndsAMenuSnoozeAndTheTrayFollows) {
    ScopedHome home;
    const BridgeRun run = run_bridge(home.path(), {
                                                      R"({"menu": "tray.snooze.eod"})",
                                                      R"({"cmd": "clear_notifications_snooze"})",
                                                      R"({"cmd": "get_notifications_snooze_until"})",
                                                      R"({"tray": true})",
                                                  });
    ASSERT_EQ(run.exit_status, 0);
    const auto groups = answers(run);
    ASSERT_EQ(groups.size(), 4u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(groups[1],
              (Lines{"ui set_tray_tooltip", "ui set_tray_menu", "event notifications-snooze \"\"", "ok null"}));
    EXPECT_EQ(groups[2], (Lines{"ok null"}));
    const nlohmann::ordered_json tray = ok_value(groups[3]);
    EXPECT_EQ(tray["tooltip"], "Quillomore");
    EXPECT_EQ(tray["menu"].size(), 6u);
    EXPECT_EQ(tray["menu"][3]["text"], "Snooze notifications");
}

// Two runs share one home. The task created in the first run is found by the second, and its id
// comes from the first run's answer.
TEST(ShellConversation, CompletingTheDueTaskEndsTheAlertOnTheNextPass) {
    ScopedHome home;
    const BridgeRun created = run_bridge(home.path(), {kPastDue});
    ASSERT_EQ(created.exit_status, 0);
    // at(0) throws if the first run produced no answer group at all.
    const std::string id = ok_value(answers(created).at(0))["id"];

    const BridgeRun run = run_bridge(home.path(), {
                                                      R"({"cmd": "frontend_ready"})",
                                                      R"({"pass": true})",
                                                      R"({"cmd": "complete_task", "args": {"id": ")" + id + R"("}})",
                                                      R"({"pass": true})",
                                                      R"({"pass": true})",
                                                  });
    ASSERT_EQ(run.exit_status, 0);
    const auto groups = answers(run);
    ASSERT_EQ(groups.size(), 5u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(groups[1], kFirstDetection);
    EXPECT_NE(ok_value(groups[2])["acknowledged_at"], nullptr);
    // Completing the task sets acknowledged_at. The next pass drops back to ambient mode once, and
    // the pass after that only reports the interval.
    EXPECT_EQ(groups[3], (Lines{"event app-mode \"ambient\"", "ui restore_ambient_panel_level",
                                "ok {\"next_pass_in_ms\":5000}"}));
    EXPECT_EQ(groups[4], (Lines{"ok {\"next_pass_in_ms\":5000}"}));
}

// Both presses query visibility and focus. Only the first also shows the window and asks for open,
// while the second asks for toggle. No shortcut is registered for ai in a fresh home, and a
// non-text press is refused with a type error.
TEST(ShellConversation, ShortcutPressesOpenThenToggleTheCapturePalette) {
    ScopedHome home;
    const BridgeRun run = run_bridge(home.path(), {
                                                      R"({"press": "main"})",
                                                      R"({"press": "main"})",
                                                      R"({"press": "ai"})",
                                                      R"({"press": 1})",
                                                  });
    ASSERT_EQ(run.exit_status, 0);
    const auto groups = answers(run);
    ASSERT_EQ(groups.size(), 4u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(groups[0], (Lines{"ui is_main_window_visible", "ui is_main_window_focused", "ui show_main_window",
                                "event toggle-command-palette \"open\"", "ok null"}));
    EXPECT_EQ(groups[1], (Lines{"ui is_main_window_visible", "ui is_main_window_focused",
                                "event toggle-command-palette \"toggle\"", "ok null"}));
    EXPECT_EQ(groups[2], (Lines{"err \"no global shortcut is registered for `ai`\""}));
    EXPECT_EQ(groups[3], (Lines{"err \"`press` must be a string, found integer `1`\""}));
}

// After tray.quit, the fifth input line gets no answer, so there are four groups. tray.show skips
// the visibility queries, and tray.version is refused as disabled.
TEST(ShellConversation, TheTrayShowsTheDefaultMenuAndQuitEndsTheDriverWithZero) {
    ScopedHome home;
    const BridgeRun run = run_bridge(home.path(), {
                                                      R"({"tray": true})",
                                                      R"({"menu": "tray.show"})",
                                                      R"({"menu": "tray.version"})",
                                                      R"({"menu": "tray.quit"})",
                                                      R"({"tray": true})",
                                                  });
    // EXPECT rather than ASSERT, so the groups are still checked if the status differs.
    EXPECT_EQ(run.exit_status, 0);
    const auto groups = answers(run);
    ASSERT_EQ(groups.size(), 4u) << ::testing::PrintToString(run.lines);  // nothing after quit
    const nlohmann::ordered_json tray = ok_value(groups[0]);
    EXPECT_EQ(tray["tooltip"], "Quillomore");
    EXPECT_EQ(tray["menu"].size(), 6u);
    EXPECT_EQ(tray["menu"][0]["text"], "Show Quillomore  Ctrl Shift Space");
    EXPECT_EQ(groups[1], (Lines{"ui show_main_window", "event toggle-command-palette \"open\"", "ok null"}));
    EXPECT_EQ(groups[2], (Lines{"err \"the tray menu item `tray.version` is disabled\""}));
    EXPECT_EQ(groups[3], (Lines{"ui exit_application", "ok null"}));
}

}  // namespace
}  // namespace quillomore::testing
