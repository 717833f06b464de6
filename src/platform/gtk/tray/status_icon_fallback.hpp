#pragma once
// The tray icon for desktops without a StatusNotifierWatcher: an icon in the older X11 system
// tray (GtkStatusIcon), its menu popped up on the right button.

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/platform/tray_layer.hpp"

namespace quillomore::gtk {

class StatusIconFallback {
public:
    struct Callbacks {
        // Both called on the UI thread, from within the toolkit's own callback.
        std::function<void(const std::string&)> chosen;
        std::function<void(const shell::TrayIconEvent&)> clicked;
    };

    StatusIconFallback(GdkPixbuf* icon, const std::string& tooltip, const shell::MenuModel& menu, Callbacks callbacks);
    ~StatusIconFallback();
    StatusIconFallback(const StatusIconFallback&) = delete;
    StatusIconFallback& operator=(const StatusIconFallback&) = delete;

    void set_tooltip(const std::string& tooltip);
    void set_menu(const shell::MenuModel& menu);
    void set_visible(bool visible);

    // Whether the X display has a system tray to put the icon in.
    static bool system_tray_present();

    // Opens the menu for the mouse button `button` pressed at `activate_time`.
    void popup_menu(unsigned button, unsigned activate_time);
    const Callbacks& callbacks() const { return callbacks_; }

private:
    GtkStatusIcon* icon_;
    GtkWidget* menu_ = nullptr;
    Callbacks callbacks_;
};

}  // namespace quillomore::gtk
