/*
 * Runs the tray icon on the UI thread, as a StatusNotifierItem with its dbusmenu export or as the
 * X11 status-icon fallback. Every public TrayIcon call moves to the UI thread with run_on_ui and
 * reaches the shared Parts only through a weak pointer, so a call that runs after the icon is
 * destroyed finds nothing and fails or answers false. Parts holds the current tooltip, menu and
 * handlers, re-applies them to whichever front ends exist, and shows or hides the fallback as the
 * watcher leaves or comes. Clicks from any front end come back through chosen and clicked, which
 * defer the user's handlers.
 */
#include "platform/gtk/tray/tray_icon.hpp"

#include <gio/gio.h>

#include "core/common/log_line.hpp"
#include "platform/gtk/tray/dbus_menu_export.hpp"
#include "platform/gtk/tray/status_icon_fallback.hpp"
#include "platform/gtk/tray/status_notifier_item.hpp"
#include "platform/gtk/tray/tray_pixmap.hpp"
#include "platform/gtk/ui_call/call_later.hpp"
#include "platform/gtk/ui_call/run_on_ui.hpp"

namespace quillomore::gtk {


// Shared so that callbacks and queued work can hold weak references; TrayIcon holds the owning
// pointer.
struct TrayIcon::Parts : std::enable_shared_from_this<TrayIcon::Parts> {
    GdkPixbuf* bell = nullptr;
    std::string tooltip;
    shell::MenuModel menu;
    shell::TrayHandlers handlers;
    std::unique_ptr<DbusMenuExport> exported_menu;
    std::unique_ptr<StatusNotifierItem> item;
    std::unique_ptr<StatusIconFallback> fallback;
    bool watcher_present = false;
    bool created = false;

    ~Parts() {
        // The front ends are destroyed before the bell pixbuf they were made from is released.
        item.reset();
        exported_menu.reset();
        fallback.reset();
        if (bell != nullptr) g_object_unref(bell);
    }

    // The user's handlers run on a later turn of the loop, and not at all once the icon is gone.
    void chosen(const std::string& id) {
        // Deferring keeps the user's handler from running inside the toolkit's or the bus's own
        // callback.
        call_later([weak = weak_from_this(), id] {
            auto self = weak.lock();
            // A copy: the handler may hand the icon new handlers while it runs.
            auto handler = self ? self->handlers.on_menu : nullptr;
            if (handler) handler(id);
        });
    }
    void clicked(const shell::TrayIconEvent& event) {
        call_later([weak = weak_from_this(), event] {
            auto self = weak.lock();
            auto handler = self ? self->handlers.on_icon : nullptr;
            if (handler) handler(event);
        });
    }

    void show_fallback() {
        // The fallback is made once and reused; later calls only show it again.
        if (!fallback) {
            auto weak = weak_from_this();
            fallback = std::make_unique<StatusIconFallback>(
                bell, tooltip, menu,
                StatusIconFallback::Callbacks{[weak](const std::string& id) {
                                                  if (auto self = weak.lock()) self->chosen(id);
                                              },
                                              [weak](const shell::TrayIconEvent& event) {
                                                  if (auto self = weak.lock()) self->clicked(event);
                                              }});
        }
        fallback->set_visible(true);
        // The icon is made visible even with no tray; only this log line tells the user.
        if (!StatusIconFallback::system_tray_present()) {
            log_line("tray", "this desktop has no StatusNotifierWatcher and no system tray, so the tray icon is not shown; the "
                     "global shortcut still opens the panel");
        }
    }

    void watcher_changed(bool present) {
        // The watcher callback also fires once at start, usually with the value create already
        // found, and this check ignores that repeat.
        if (present == watcher_present) return;
        watcher_present = present;
        if (present) {
            // The fallback is hidden, not destroyed, so it can be shown again if the watcher
            // leaves.
            if (fallback) fallback->set_visible(false);
        } else if (created) {
            show_fallback();
        }
    }

    Status create(const std::string& new_tooltip, const shell::MenuModel& new_menu, shell::TrayHandlers new_handlers) {
        tooltip = new_tooltip;
        menu = new_menu;
        handlers = std::move(new_handlers);
        // A second create only replaces tooltip, menu and handlers on the existing front ends; the
        // bus is not touched again.
        if (created) {
            show_tooltip();
            show_menu();
            return {};
        }
        // The bell is loaded once; if loading fails, created stays false and a later create tries
        // again.
        if (bell == nullptr) {
            Result<GdkPixbuf*> loaded = load_tray_bell();
            if (!loaded) return err(std::move(loaded).error());
            bell = *loaded;
        }
        // Set before any front end exists, so a bus failure below still counts as a created icon,
        // shown through the fallback.
        created = true;
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (bus == nullptr) {
            log_line("tray", std::string("no session bus (") + error->message + ")");
            g_error_free(error);
            show_fallback();
            return {};
        }
        // Asked synchronously so the front end is chosen now rather than when the watch first
        // reports.
        watcher_present = watcher_on(bus);
        auto weak = weak_from_this();
        // The menu is exported and filled before the item is announced, so a host reading the Menu
        // property finds it.
        exported_menu = std::make_unique<DbusMenuExport>(kTrayMenuObjectPath, [weak](const std::string& id) {
            if (auto self = weak.lock()) self->chosen(id);
        });
        exported_menu->show(menu);
        Result<std::unique_ptr<StatusNotifierItem>> started = StatusNotifierItem::start(
            bus, argb32_of(bell), tooltip,
            StatusNotifierItem::Callbacks{[weak](const shell::TrayIconEvent& event) {
                                              if (auto self = weak.lock()) self->clicked(event);
                                          },
                                          [weak](bool present) {
                                              if (auto self = weak.lock()) self->watcher_changed(present);
                                          }});
        // The item took its own reference to the bus, so this one is no longer needed.
        g_object_unref(bus);
        if (started) {
            item = std::move(*started);
        } else {
            log_line("tray", started.error());
            // Without an item the watcher is of no use, so it counts as absent and the fallback is
            // shown.
            watcher_present = false;
        }
        if (!watcher_present) show_fallback();
        return {};
    }

    void show_tooltip() {
        if (item) item->set_tooltip(tooltip);
        if (fallback) fallback->set_tooltip(tooltip);
    }
    void show_menu() {
        if (exported_menu) exported_menu->show(menu);
        if (fallback) fallback->set_menu(menu);
    }

    static bool watcher_on(GDBusConnection* bus) {
        // Asks the bus daemon whether the watcher name has an owner, waiting at most 2000 ms; any
        // failure counts as no watcher.
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner",
                                                      g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
                                                      G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (reply == nullptr) return false;
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        return owned;
    }
};

TrayIcon::TrayIcon(shell::UiDispatcher& ui) : ui_(ui), parts_(std::make_shared<Parts>()) {}

TrayIcon::~TrayIcon() = default;

Status TrayIcon::create_tray_icon(const std::string& tooltip, const shell::MenuModel& menu, shell::TrayHandlers handlers) {
    std::weak_ptr<Parts> weak = parts_;
    // Everything is captured by value and Parts by weak pointer, so the task depends on nothing on
    // the caller's stack.
    return run_on_ui<Status>(ui_, [weak, tooltip, menu, handlers = std::move(handlers)]() mutable -> Status {
        auto parts = weak.lock();
        if (!parts) return err("the tray icon is gone");
        return parts->create(tooltip, menu, std::move(handlers));
    });
}

bool TrayIcon::tray_icon_exists() {
    std::weak_ptr<Parts> weak = parts_;
    return run_on_ui<Result<bool>>(ui_, [weak]() -> Result<bool> {
               auto parts = weak.lock();
               // If the task cannot run, run_on_ui gives an error, which value_or turns into
               // false.
               return parts && parts->created;
           })
        .value_or(false);
}

Status TrayIcon::set_tray_tooltip(const std::string& tooltip) {
    std::weak_ptr<Parts> weak = parts_;
    return run_on_ui<Status>(ui_, [weak, tooltip]() -> Status {
        auto parts = weak.lock();
        // Before create there is no front end to update, so the tooltip is refused rather than
        // stored.
        if (!parts || !parts->created) return err("there is no tray icon");
        parts->tooltip = tooltip;
        parts->show_tooltip();
        return {};
    });
}

Status TrayIcon::set_tray_menu(const shell::MenuModel& menu) {
    std::weak_ptr<Parts> weak = parts_;
    return run_on_ui<Status>(ui_, [weak, menu]() -> Status {
        auto parts = weak.lock();
        if (!parts || !parts->created) return err("there is no tray icon");
        parts->menu = menu;
        parts->show_menu();
        return {};
    });
}

}  // namespace quillomore::gtk
