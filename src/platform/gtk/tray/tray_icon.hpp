#pragma once
// The tray icon: a StatusNotifierItem with its dbusmenu menu where the desktop runs a
// StatusNotifierWatcher, an icon in the X11 system tray where it does not, and one line on
// standard error where there is neither (the application goes on without an icon). The item
// registers again whenever a watcher appears later, and the older icon then hides.

#include <memory>
#include <string>

#include "shell/platform/tray_layer.hpp"
#include "shell/platform/ui_dispatcher.hpp"

namespace quillomore::gtk {

class TrayIcon final : public shell::TrayLayer {
public:
    // Construct on the UI thread once GTK has started. Calls from other threads are carried
    // out on the UI thread and wait for their answer.
    explicit TrayIcon(shell::UiDispatcher& ui);
    // Takes the icon off the bus and the screen; on the UI thread.
    ~TrayIcon() override;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // The handlers are called on the UI thread on a later turn of its loop, never from inside
    // the toolkit callback, so they may replace the menu. A left click on the icon arrives as
    // a left-button Up click.
    Status create_tray_icon(const std::string& tooltip, const shell::MenuModel& menu,
                            shell::TrayHandlers handlers) override;
    bool tray_icon_exists() override;
    Status set_tray_tooltip(const std::string& tooltip) override;
    Status set_tray_menu(const shell::MenuModel& menu) override;

    struct Parts;

private:
    shell::UiDispatcher& ui_;
    std::shared_ptr<Parts> parts_;
};

}  // namespace quillomore::gtk
