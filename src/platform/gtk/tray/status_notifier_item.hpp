#pragma once
// The tray icon as a StatusNotifierItem on the session bus: its own bus name, the item object
// with its properties, and its registration with the desktop's StatusNotifierWatcher, again
// whenever a watcher appears later. The menu is exported separately (DbusMenuExport) and named
// by the item's Menu property.

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "core/common/result.hpp"
#include "platform/gtk/tray/tray_pixmap.hpp"
#include "shell/platform/tray_layer.hpp"

namespace quillomore::gtk {

inline constexpr const char* kTrayMenuObjectPath = "/MenuBar";

class StatusNotifierItem {
public:
    struct Callbacks {
        // Called on the UI thread from the D-Bus method call, after it has been answered.
        std::function<void(const shell::TrayIconEvent&)> clicked;
        // A watcher is on the bus (true) or has left it (false); also called once at the start.
        std::function<void(bool)> watcher_present;
    };

    // Exports the item on `bus`; fails with the bus's text.
    static Result<std::unique_ptr<StatusNotifierItem>> start(GDBusConnection* bus, TrayPixmap icon,
                                                              std::string tooltip, Callbacks callbacks);
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Replaces the tooltip and tells hosts (NewToolTip).
    void set_tooltip(std::string tooltip);

    // For the item's own D-Bus callbacks.
    GVariant* property(const char* name) const;
    void method(const char* name, GVariant* parameters);
    void on_name_acquired();
    void on_watcher(bool present);

private:
    StatusNotifierItem(GDBusConnection* bus, TrayPixmap icon, std::string tooltip, Callbacks callbacks);
    void register_with_watcher();

    GDBusConnection* bus_;
    TrayPixmap icon_;
    std::string tooltip_;
    Callbacks callbacks_;
    std::string bus_name_;
    guint object_id_ = 0;
    guint name_id_ = 0;
    guint watch_id_ = 0;
    bool name_acquired_ = false;
    bool watcher_present_ = false;
    GCancellable* cancellable_;
};

}  // namespace quillomore::gtk
