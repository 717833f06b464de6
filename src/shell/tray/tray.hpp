#pragma once
// The tray icon: its menu (show, settings, the notifications snooze, quit, version), its
// tooltip (snoozed, quiet hours, or plain), what choosing an item or clicking the icon does,
// and the application menu.

#include <string>
#include <string_view>

#include "core/common/result.hpp"
#include "shell/app_handle.hpp"
#include "shell/platform/tray_layer.hpp"

namespace quillomore::shell::tray {

inline constexpr std::string_view kTrayShow = "tray.show";
inline constexpr std::string_view kTraySettings = "tray.settings";
inline constexpr std::string_view kTraySnooze30m = "tray.snooze.30m";
inline constexpr std::string_view kTraySnooze1h = "tray.snooze.1h";
inline constexpr std::string_view kTraySnooze2h = "tray.snooze.2h";
inline constexpr std::string_view kTraySnoozeEod = "tray.snooze.eod";
inline constexpr std::string_view kTraySnoozeClear = "tray.snooze.clear";
inline constexpr std::string_view kTrayQuit = "tray.quit";
inline constexpr std::string_view kTrayVersion = "tray.version";
inline constexpr std::string_view kAppMenuVersion = "version";

// The application's package version, e.g. "1.1.2".
std::string_view application_version();

// Show (with the quick-capture shortcut in glyphs), Settings, a separator, the snooze
// submenu, Resume while snoozed, Quit and the disabled version line.
MenuModel build_tray_menu(const AppHandle& app, bool snoozed);
// One submenu "Quillomore": the standard About item, a separator, the disabled version line.
MenuModel build_menu();

// The text the tooltip shows now; a passed snooze deadline is removed on the way.
std::string tray_tooltip_text(const AppHandle& app);

// Creates the tray icon with the not-snoozed menu and the tooltip "Quillomore"; fails with
// the platform's text.
Status ensure_system_tray(const AppHandle& app);
// Both rebuild from the current snooze deadline; without a tray icon they do nothing.
Status refresh_tray_menu(const AppHandle& app);
Status refresh_tray_snooze_tooltip(const AppHandle& app);

// The two refreshes in the form the application handle carries them, so the notifications
// snooze commands refresh the tray too.
TrayRefresh tray_refresh_hooks();

// The user chose the item `id`.
void on_tray_menu_event(const AppHandle& app, std::string_view id);
// A left-button release hides a visible main window, else shows it and asks the page to
// open the capture palette; every other icon event is ignored.
void on_menu_bar_icon_event(const AppHandle& app, const TrayIconEvent& event);

}  // namespace quillomore::shell::tray
