/*
 * Builds the tray and application menus and the tray tooltip from shared state, creates the tray
 * icon, and routes menu choices and icon clicks to window and snooze actions. Menu and tooltip are
 * recomputed from the snooze deadline on each refresh. Snooze items go through the shell snooze
 * wrappers, which call back into the refreshes that tray_refresh_hooks hands out.
 */
#include "shell/tray/tray.hpp"

#include <iostream>

#include "core/common/local_time.hpp"
#include "core/notifications_snooze/end_of_local_day.hpp"
#include "core/quiet_hours/quiet_hours_match.hpp"
#include "core/settings/settings_file.hpp"
#include "quillomore/version.hpp"
#include "shell/snooze/shell_snooze.hpp"
#include "shell/tray/shortcut_glyphs.hpp"
#include "shell/windows/windows.hpp"

namespace quillomore::shell::tray {
namespace {

constexpr std::string_view kPlainTooltip = "Quillomore";

std::string show_item_text(const AppHandle& app) {
    // A poisoned shortcut lock or an empty text leaves the item without a shortcut hint; the text
    // is copied out so the lock is not held while formatting.
    auto shortcut = app.state.global_shortcut.with_lock([](const std::string& text) { return text; });
    std::string text = "Show Quillomore";
    if (shortcut && !shortcut->empty()) text += "  " + format_shortcut_for_tray(*shortcut);
    return text;
}

// Whole minutes from `now` to `until`, truncated toward zero, at least 1.
std::int64_t minutes_left(Instant now, Instant until) {
    std::int64_t seconds = until.seconds - now.seconds;
    // Example: now at 10 s + 0.9, until at 130 s + 0.2 gives 120 s minus the borrowed 1, so 119 s
    // and 1 minute; a deadline under a minute away or already passed also shows 1, not 0.
    if (until.nanos < now.nanos) seconds -= 1;  // borrow the second the fraction falls short of
    const std::int64_t minutes = seconds / 60;
    return minutes < 1 ? 1 : minutes;
}

void show_window_for_tray(const AppHandle& app) {
    // Show failures are only logged to stderr; callers still go on to emit their page event.
    if (WindowStatus shown = windows::show_main_window(app); !shown) {
        std::cerr << "tray: show main window failed: " << shown.error().display() << '\n';
    }
}

void snooze_for(const AppHandle& app, std::int64_t seconds) {
    // A deadline past the representable range cannot be reached; nothing to pause then.
    if (auto until = add_seconds(app.clock.now_utc(), seconds)) snooze::apply_notifications_snooze(app, *until);
}

}  // namespace

std::string_view application_version() { return kAppVersion; }

MenuModel build_tray_menu(const AppHandle& app, bool snoozed) {
    // The submenu title reports an active pause; its four items stay the same either way.
    MenuEntry snooze_menu = MenuEntry::submenu(snoozed ? "Snooze active \u2014 reminders paused" : "Snooze notifications",
                                               {
                                                   MenuEntry::item(std::string(kTraySnooze30m), "30 minutes"),
                                                   MenuEntry::item(std::string(kTraySnooze1h), "1 hour"),
                                                   MenuEntry::item(std::string(kTraySnooze2h), "2 hours"),
                                                   MenuEntry::item(std::string(kTraySnoozeEod), "Rest of the day"),
                                               });
    MenuModel menu;
    menu.entries.push_back(MenuEntry::item(std::string(kTrayShow), show_item_text(app)));
    menu.entries.push_back(MenuEntry::item(std::string(kTraySettings), "Settings"));
    menu.entries.push_back(MenuEntry::separator());
    menu.entries.push_back(std::move(snooze_menu));
    // Resume appears only while snoozed, which is why the menu is rebuilt when a pause starts or
    // ends.
    if (snoozed) menu.entries.push_back(MenuEntry::item(std::string(kTraySnoozeClear), "Resume notifications"));
    menu.entries.push_back(MenuEntry::item(std::string(kTrayQuit), "Quit Quillomore"));
    menu.entries.push_back(
        MenuEntry::item(std::string(kTrayVersion), "Version " + std::string(application_version()), false));
    return menu;
}

MenuModel build_menu() {
    MenuModel menu;
    menu.entries.push_back(MenuEntry::submenu(
        "Quillomore", {MenuEntry::about(), MenuEntry::separator(),
                       MenuEntry::item(std::string(kAppMenuVersion), "Version " + std::string(application_version()),
                                       false)}));
    return menu;
}

std::string tray_tooltip_text(const AppHandle& app) {
    // Syncing first drops a passed deadline, so an expired snooze falls through to the quiet-hours
    // check.
    if (const auto until = snooze::sync_notifications_snooze_clock(app)) {
        const Instant now = app.clock.now_utc();
        // Example: 90 minutes left until 3:30 PM local gives "Quillomore — Reminders snoozed (~90
        // min left, until 03:30 PM)".
        return "Quillomore \u2014 Reminders snoozed (~" + std::to_string(minutes_left(now, *until)) +
               " min left, until " + format_local(*until, "%I:%M %p") + ")";
    }
    // The settings file is read on each call and its quiet-hours rules matched against the current
    // local time.
    const AppSettings settings = read_settings();
    if (is_quiet_hours_active_at(settings.quiet_hours_rules, to_local(app.clock.now_utc()))) {
        return "Quillomore \u2014 Quiet hours active";
    }
    return std::string(kPlainTooltip);
}

Status ensure_system_tray(const AppHandle& app) {
    // Starts with the not-snoozed menu and plain tooltip even when a deadline is set; a later
    // refresh brings them up to date.
    MenuModel menu = build_tray_menu(app, false);
    // The handlers keep their own copy of the handle, since they are called after this function
    // returns.
    AppHandle owned = app;
    TrayHandlers handlers{
        [owned](const std::string& id) { on_tray_menu_event(owned, id); },
        [owned](const TrayIconEvent& event) { on_menu_bar_icon_event(owned, event); },
    };
    return app.platform.tray.create_tray_icon(std::string(kPlainTooltip), menu, std::move(handlers));
}

Status refresh_tray_menu(const AppHandle& app) {
    // The menu is built before the existence check, so the sync step still clears a passed
    // deadline when there is no icon.
    const bool snoozed = snooze::sync_notifications_snooze_clock(app).has_value();
    MenuModel menu = build_tray_menu(app, snoozed);
    if (!app.platform.tray.tray_icon_exists()) return {};
    return app.platform.tray.set_tray_menu(menu);
}

Status refresh_tray_snooze_tooltip(const AppHandle& app) {
    const std::string tooltip = tray_tooltip_text(app);
    if (!app.platform.tray.tray_icon_exists()) return {};
    return app.platform.tray.set_tray_tooltip(tooltip);
}

TrayRefresh tray_refresh_hooks() { return TrayRefresh{&refresh_tray_snooze_tooltip, &refresh_tray_menu}; }

void on_tray_menu_event(const AppHandle& app, std::string_view id) {
    if (id == kTrayShow) {
        show_window_for_tray(app);
        app.platform.events.emit("toggle-command-palette", "open");
    } else if (id == kTraySettings) {
        show_window_for_tray(app);
        app.platform.events.emit("open-settings", "general");
    } else if (id == kTrayQuit) {
        app.platform.lifecycle.exit_application(0);
    } else if (id == kTraySnoozeClear) {
        snooze::clear_notifications_snooze_internal(app);
    } else if (id == kTraySnooze1h) {
        snooze_for(app, 3600);
    } else if (id == kTraySnooze2h) {
        snooze_for(app, 7200);
    } else if (id == kTraySnooze30m) {
        snooze_for(app, 1800);
    } else if (id == kTraySnoozeEod) {
        // The end of the local calendar day comes from the core and the clock, unlike the
        // fixed-length items that add seconds to now.
        snooze::apply_notifications_snooze(app, notifications_snooze::end_of_local_calendar_day_utc(app.clock));
    }
    // Any other id, the disabled version line included, has no action.
}

void on_menu_bar_icon_event(const AppHandle& app, const TrayIconEvent& event) {
    // Only a completed left click acts; presses, other buttons, double clicks and hover events
    // return here.
    if (event.kind != TrayIconEvent::Kind::Click || event.button != MouseButton::Left ||
        event.state != ButtonState::Up) {
        return;
    }
    // A visibility error reads as hidden, so the window is shown; a hide failure is ignored.
    if (app.platform.windows.is_main_window_visible().value_or(false)) {
        (void)windows::hide_main_window(app);
        return;
    }
    show_window_for_tray(app);
    app.platform.events.emit("toggle-command-palette", "open");
}

}  // namespace quillomore::shell::tray
