/*
 * Tests the tray: the shortcut label, the menu model built from state, the tooltip's snooze and
 * quiet-hours text, and the handlers for menu ids and icon events. The Tray fixture pins the clock
 * and the Berlin zone, creates the icon and drains the recorder. Snoozing stores a deadline in
 * notifications_snooze_until and then refreshes the tooltip and menu. The application menu is
 * checked separately, without any state.
 */
#include "shell/tray/tray.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/settings_file.hpp"
#include "shell/recorded_lines.hpp"
#include "shell/shell_fixture.hpp"
#include "shell/tray/shortcut_glyphs.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::shell::tray {
namespace {

using Lines = std::vector<std::string>;
using testing::lines;

// CmdOrCtrl becomes Ctrl, Meta becomes Cmd and plus signs become spaces. Names are matched only in
// their exact case, so a lowercase shift passes through unchanged.
TEST(FormatShortcutForTray, UsesTheDesktopNames) {
    EXPECT_EQ(format_shortcut_for_tray("CmdOrCtrl+Shift+Space"), "Ctrl Shift Space");
    EXPECT_EQ(format_shortcut_for_tray("Meta+Alt+K"), "Cmd Alt K");
    EXPECT_EQ(format_shortcut_for_tray("shift+K"), "shift K");
}

// Snoozed swaps the submenu title and inserts resume between the submenu and quit, so the menu has
// seven entries instead of six.
MenuModel expected_menu(const std::string& show_text, bool snoozed) {
    MenuModel m;
    m.entries.push_back(MenuEntry::item("tray.show", show_text));
    m.entries.push_back(MenuEntry::item("tray.settings", "Settings"));
    m.entries.push_back(MenuEntry::separator());
    m.entries.push_back(MenuEntry::submenu(snoozed ? "Snooze active \u2014 reminders paused" : "Snooze notifications",
                                           {MenuEntry::item("tray.snooze.30m", "30 minutes"),
                                            MenuEntry::item("tray.snooze.1h", "1 hour"),
                                            MenuEntry::item("tray.snooze.2h", "2 hours"),
                                            MenuEntry::item("tray.snooze.eod", "Rest of the day")}));
    if (snoozed) m.entries.push_back(MenuEntry::item("tray.snooze.clear", "Resume notifications"));
    m.entries.push_back(MenuEntry::item("tray.quit", "Quit Quillomore"));
    m.entries.push_back(MenuEntry::item("tray.version", "Version 1.1.2", false));
    return m;
}

constexpr const char* kDefaultShow = "Show Quillomore  Ctrl Shift Space";

class Tray : public ::testing::Test {
protected:
    Tray() {
        app.clock.set(kNow);
        EXPECT_TRUE(ensure_system_tray(app.handle()).ok());
        app.headless.recorder.take();
    }
    Instant later(std::int64_t seconds) const { return Instant{kNow.seconds + seconds, 0}; }
    // A single rule runs from 00:00 to 23:59 with its first two members left empty. It is written
    // into the scoped home, so quiet hours hold at the fixture's times.
    void quiet_hours_now() {
        AppSettings settings;
        settings.quiet_hours_rules = {QuietHoursRule{{}, {}, "00:00", "23:59"}};
        ASSERT_TRUE(write_settings(settings).ok());
    }

    // 2023-11-14T14:05:00Z: 15:05 in Berlin.
    static constexpr Instant kNow{1'699'970'700, 0};
    // home and zone are declared before app, so the application is built inside the pinned
    // environment and destroyed before that environment is restored.
    testing::ScopedHome home;
    testing::ScopedTimeZone zone{"Europe/Berlin"};
    testing::HeadlessApp app;
};

TEST_F(Tray, StartsWithThePlainTooltipAndTheNotSnoozedMenu) {
    EXPECT_EQ(app.headless.tray.tooltip(), "Quillomore");
    EXPECT_EQ(app.headless.tray.menu(), expected_menu(kDefaultShow, false));
    EXPECT_EQ(app.headless.tray.menu().entries.size(), 6u);
}

TEST_F(Tray, SnoozedMenuHoldsResumeUntilItIsChosen) {
    on_tray_menu_event(app.handle(), "tray.snooze.30m");
    EXPECT_EQ(app.headless.tray.menu(), expected_menu(kDefaultShow, true));
    EXPECT_EQ(app.headless.tray.menu().entries.size(), 7u);
    on_tray_menu_event(app.handle(), "tray.snooze.clear");
    EXPECT_EQ(app.headless.tray.menu(), expected_menu(kDefaultShow, false));
}

// An empty main shortcut and a poisoned global_shortcut lock each leave the show item without a
// shortcut suffix; the throw is caught here so that it only poisons the lock.
TEST_F(Tray, ShowItemWithoutAShortcutOrBehindAPoisonedLockReadsPlainly) {
    testing::HeadlessApp empty(nullptr, "");
    EXPECT_EQ(build_tray_menu(empty.handle(), false).entries[0].text, "Show Quillomore");
    try {
        (void)app.state.global_shortcut.with_lock([](std::string&) -> int { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(build_tray_menu(app.handle(), false).entries[0].text, "Show Quillomore");
}

// Writing the shortcut changes state only; the tray keeps the old label until refresh_tray_menu
// rebuilds it.
TEST_F(Tray, AChangedShortcutShowsOnlyAtTheNextRebuild) {
    (void)app.state.global_shortcut.with_lock([](std::string& s) { s = "Alt+K"; });
    EXPECT_EQ(app.headless.tray.menu().entries[0].text, kDefaultShow);
    ASSERT_TRUE(refresh_tray_menu(app.handle()).ok());
    EXPECT_EQ(app.headless.tray.menu().entries[0].text, "Show Quillomore  Alt K");
}

// Minutes left are whole minutes rounded down but never below one: 90 s and 30 s both read ~1, and
// 150 s reads ~2. The time is the Berlin deadline truncated to the minute in 12-hour form, so 10 h
// after 15:05 reads 01:05 AM.
TEST_F(Tray, TooltipCountsWholeMinutesLeftAndShowsTheLocalTime) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {90, "Quillomore \u2014 Reminders snoozed (~1 min left, until 03:06 PM)"},
        {30, "Quillomore \u2014 Reminders snoozed (~1 min left, until 03:05 PM)"},
        {150, "Quillomore \u2014 Reminders snoozed (~2 min left, until 03:07 PM)"},
        {36'000, "Quillomore \u2014 Reminders snoozed (~600 min left, until 01:05 AM)"},
    };
    for (const auto& [seconds, expected] : cases) {
        app.state.notifications_snooze_until.store(later(seconds));
        ASSERT_TRUE(refresh_tray_snooze_tooltip(app.handle()).ok());
        EXPECT_EQ(app.headless.tray.tooltip(), expected) << seconds;
    }
    // A fraction short of the whole minute does not round up.
    app.state.notifications_snooze_until.store(Instant{kNow.seconds + 120, 0});
    // One nanosecond past kNow leaves 119.999999999 s, which rounds down to one minute.
    app.clock.set(Instant{kNow.seconds, 1});
    EXPECT_EQ(tray_tooltip_text(app.handle()), "Quillomore \u2014 Reminders snoozed (~1 min left, until 03:07 PM)");
}

// The snooze text wins while its deadline is ahead; reaching the deadline exactly falls back to
// quiet hours.
TEST_F(Tray, TooltipPrefersTheSnoozeOverQuietHoursAndDropsAPassedDeadline) {
    quiet_hours_now();
    app.state.notifications_snooze_until.store(later(600));
    EXPECT_EQ(tray_tooltip_text(app.handle()), "Quillomore \u2014 Reminders snoozed (~10 min left, until 03:15 PM)");
    app.clock.set(later(600));
    EXPECT_EQ(tray_tooltip_text(app.handle()), "Quillomore \u2014 Quiet hours active");
    // Even asked at kNow, before the deadline, sync finds nothing: building the tooltip cleared
    // the passed deadline from state rather than only hiding it.
    EXPECT_FALSE(app.state.notifications_snooze_until.sync(kNow).has_value());
    ASSERT_TRUE(write_settings(AppSettings{}).ok());
    EXPECT_EQ(tray_tooltip_text(app.handle()), "Quillomore");
}

TEST_F(Tray, RefreshesWithoutATrayIconChangeNothing) {
    testing::HeadlessApp bare;
    ASSERT_TRUE(refresh_tray_menu(bare.handle()).ok());
    ASSERT_TRUE(refresh_tray_snooze_tooltip(bare.handle()).ok());
    EXPECT_TRUE(bare.headless.recorder.take().empty());
}

TEST_F(Tray, FailuresOfTheTrayAreAnswered) {
    testing::HeadlessApp bare;
    bare.headless.tray.fail_operation("create_tray_icon", "no status notifier");
    auto created = ensure_system_tray(bare.handle());
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error(), "no status notifier");
    EXPECT_FALSE(bare.headless.tray.tray_icon_exists());
    app.headless.tray.fail_operation("set_tray_menu", "menu gone");
    EXPECT_EQ(refresh_tray_menu(app.handle()).error(), "menu gone");
}

// A failing show is reported on stderr with a GTK error prefix, and the event is still emitted.
TEST_F(Tray, ShowAndSettingsShowTheWindowThenEmitEvenWhenShowingFails) {
    on_tray_menu_event(app.handle(), "tray.show");
    EXPECT_EQ(lines(app.headless.recorder.take()),
              (Lines{"ui show_main_window", "event toggle-command-palette \"open\""}));
    app.headless.windows.fail_operation("show_main_window", "no display");
    ::testing::internal::CaptureStderr();
    on_tray_menu_event(app.handle(), "tray.settings");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tray: show main window failed: GTK error: no display\n");
    EXPECT_EQ(lines(app.headless.recorder.take()), (Lines{"ui show_main_window", "event open-settings \"general\""}));
}

TEST_F(Tray, QuitEndsTheApplicationWithStatusZero) {
    on_tray_menu_event(app.handle(), "tray.quit");
    EXPECT_EQ(app.headless.lifecycle.exit_code(), 0);
}

// Ids are matched exactly: the version item, unknown and empty ids, a submenu name and a
// wrong-case id all record nothing and set no exit code.
TEST_F(Tray, VersionAndUnknownIdsDoNothing) {
    for (const char* id : {"tray.version", "version", "tray.snooze", "TRAY.SHOW", ""}) {
        on_tray_menu_event(app.handle(), id);
        EXPECT_TRUE(app.headless.recorder.take().empty()) << id;
    }
    EXPECT_FALSE(app.headless.lifecycle.exit_code().has_value());
}

// The clock never moves, so each deadline is measured from kNow and replaces the previous one.
TEST_F(Tray, SnoozeItemsSetTheirDeadlines) {
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"tray.snooze.30m", 1800}, {"tray.snooze.1h", 3600}, {"tray.snooze.2h", 7200}};
    for (const auto& [id, seconds] : cases) {
        on_tray_menu_event(app.handle(), id);
        EXPECT_EQ(app.state.notifications_snooze_until.sync(kNow), later(seconds)) << id;
    }
}

// With a critical alert up, snoozing first ends it: the mode returns to ambient, the panel level
// is restored, windows are minimised and the overlay is made interactive. Only then are the
// tooltip and menu refreshed and the deadline sent as a UTC timestamp.
TEST_F(Tray, SnoozingWhileAnAlertIsUpEndsItHidesAndRefreshes) {
    app.state.critical_alert_active = true;
    on_tray_menu_event(app.handle(), "tray.snooze.1h");
    EXPECT_FALSE(app.state.critical_alert_active);
    EXPECT_EQ(lines(app.headless.recorder.take()),
              (Lines{"event app-mode \"ambient\"", "ui restore_ambient_panel_level", "ui minimize_all_windows",
                     "ui set_overlay_interactive", "ui set_tray_tooltip", "ui set_tray_menu",
                     "event notifications-snooze \"2023-11-14T15:05:00+00:00\""}));
    EXPECT_EQ(app.headless.tray.tooltip(), "Quillomore \u2014 Reminders snoozed (~60 min left, until 04:05 PM)");
    on_tray_menu_event(app.handle(), "tray.snooze.clear");
    EXPECT_EQ(lines(app.headless.recorder.take()),
              (Lines{"ui set_tray_tooltip", "ui set_tray_menu", "event notifications-snooze \"\""}));
    EXPECT_EQ(app.headless.tray.tooltip(), "Quillomore");
}

TEST_F(Tray, RestOfTheDayAtOneMinuteToMidnightEndsAtMidnight) {
    app.clock.set(Instant{1'699'916'340, 0});  // 2023-11-13T22:59:00Z, 23:59 in Berlin
    on_tray_menu_event(app.handle(), "tray.snooze.eod");
    // Rest of the day ends at the next local midnight: 1'699'916'400 minus the clock's
    // 1'699'916'340 is 60 seconds.
    EXPECT_EQ(app.state.notifications_snooze_until.sync(app.clock.now_utc()), (Instant{1'699'916'400, 0}));
    EXPECT_EQ(app.headless.tray.tooltip(), "Quillomore \u2014 Reminders snoozed (~1 min left, until 12:00 AM)");
}

// Only visibility is queried here, unlike the shortcut. A hidden window is shown and the palette
// opened, while a visible one is hidden and the overlay made interactive.
TEST_F(Tray, IconLeftReleaseTogglesTheWindow) {
    const TrayIconEvent left_up{TrayIconEvent::Kind::Click, MouseButton::Left, ButtonState::Up};
    on_menu_bar_icon_event(app.handle(), left_up);
    EXPECT_EQ(lines(app.headless.recorder.take()),
              (Lines{"ui is_main_window_visible", "ui show_main_window", "event toggle-command-palette \"open\""}));
    EXPECT_TRUE(app.headless.windows.main_window().visible);
    on_menu_bar_icon_event(app.handle(), left_up);
    EXPECT_EQ(lines(app.headless.recorder.take()),
              (Lines{"ui is_main_window_visible", "ui hide_main_window", "ui set_overlay_interactive"}));
    EXPECT_FALSE(app.headless.windows.main_window().visible);
}

// An unreadable visibility counts as hidden; a failing hide prints nothing and skips making the
// overlay interactive.
TEST_F(Tray, IconShowsWhenVisibilityCannotBeReadAndIgnoresAFailingHide) {
    const TrayIconEvent left_up{TrayIconEvent::Kind::Click, MouseButton::Left, ButtonState::Up};
    app.headless.windows.fail_operation("is_main_window_visible", "no display");
    on_menu_bar_icon_event(app.handle(), left_up);
    EXPECT_EQ(lines(app.headless.recorder.take()),
              (Lines{"ui is_main_window_visible", "ui show_main_window", "event toggle-command-palette \"open\""}));
    app.headless.windows.clear_failures();
    app.headless.windows.fail_operation("hide_main_window", "no display");
    ::testing::internal::CaptureStderr();
    on_menu_bar_icon_event(app.handle(), left_up);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lines(app.headless.recorder.take()), (Lines{"ui is_main_window_visible", "ui hide_main_window"}));
}

TEST_F(Tray, IconIgnoresEveryOtherEvent) {
    using K = TrayIconEvent::Kind;
    // Only a left-button release of a plain click acts, and each entry differs from it in kind,
    // button or state.
    const std::vector<TrayIconEvent> ignored = {
        {K::Click, MouseButton::Left, ButtonState::Down}, {K::Click, MouseButton::Right, ButtonState::Up},
        {K::Click, MouseButton::Middle, ButtonState::Up}, {K::DoubleClick, MouseButton::Left, ButtonState::Up},
        {K::Enter, MouseButton::Left, ButtonState::Up},   {K::Move, MouseButton::Left, ButtonState::Up},
        {K::Leave, MouseButton::Left, ButtonState::Up},
    };
    for (const TrayIconEvent& e : ignored) on_menu_bar_icon_event(app.handle(), e);
    EXPECT_TRUE(app.headless.recorder.take().empty());
}

// choose and icon_event go through the handlers the tray registered, so the icon click after
// settings finds the window visible and hides it.
TEST_F(Tray, TheTrayHandlersReachTheMenuAndIconCode) {
    ASSERT_TRUE(app.headless.tray.choose("tray.settings"));
    ASSERT_TRUE(app.headless.tray.icon_event({TrayIconEvent::Kind::Click, MouseButton::Left, ButtonState::Up}));
    EXPECT_EQ(lines(app.headless.recorder.take()),
              (Lines{"ui show_main_window", "event open-settings \"general\"", "ui is_main_window_visible",
                     "ui hide_main_window", "ui set_overlay_interactive"}));
}

// The application menu is one submenu holding about, a separator and the disabled version item,
// and it is built without any application state.
TEST(ApplicationMenu, HoldsAboutSeparatorAndTheDisabledVersion) {
    MenuModel expected;
    expected.entries.push_back(MenuEntry::submenu(
        "Quillomore", {MenuEntry::about(), MenuEntry::separator(), MenuEntry::item("version", "Version 1.1.2", false)}));
    EXPECT_EQ(build_menu(), expected);
}

}  // namespace
}  // namespace quillomore::shell::tray
