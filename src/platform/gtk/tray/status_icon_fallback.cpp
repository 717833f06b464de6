// GtkStatusIcon is deprecated in GTK 3, yet it is the only way GTK offers to the X11 system
// tray; this file alone uses it.
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include "platform/gtk/tray/status_icon_fallback.hpp"

#include <gdk/gdkx.h>
// Xlib names its result type with a macro that would hide ours.
#undef Status

namespace quillomore::gtk {
namespace {

// Each plain GtkMenuItem keeps a g_strdup'd copy of its id under this key, freed with the item.
constexpr const char* kIdKey = "quillomore-item-id";

void on_item_activate(GtkMenuItem* item, gpointer data) {
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kIdKey));
    // data is the StatusIconFallback passed to g_signal_connect; its callbacks are read at click
    // time, not at connect time.
    const auto* self = static_cast<const StatusIconFallback*>(data);
    if (id != nullptr && self->callbacks().chosen) self->callbacks().chosen(id);
}

// Builds one GtkMenu level; submenus recurse with the same owner, so every plain item in the tree
// reports to self.
GtkWidget* menu_of(const std::vector<shell::MenuEntry>& entries, StatusIconFallback* self) {
    GtkWidget* menu = gtk_menu_new();
    for (const shell::MenuEntry& entry : entries) {
        GtkWidget* item = nullptr;
        switch (entry.kind) {
            case shell::MenuEntry::Kind::Separator: item = gtk_separator_menu_item_new(); break;
            case shell::MenuEntry::Kind::Submenu:
                // Labels go in unescaped here, because gtk_menu_item_new_with_label does not read
                // "_" as a mnemonic.
                item = gtk_menu_item_new_with_label(entry.text.c_str());
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu_of(entry.children, self));
                break;
            case shell::MenuEntry::Kind::About: item = gtk_menu_item_new_with_label("About Quillomore"); break;
            case shell::MenuEntry::Kind::Item:
                item = gtk_menu_item_new_with_label(entry.text.c_str());
                g_object_set_data_full(G_OBJECT(item), kIdKey, g_strdup(entry.id.c_str()), g_free);
                g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), self);
                break;
        }
        // Every kind, separators included, takes entry.enabled here.
        gtk_widget_set_sensitive(item, entry.enabled);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    return menu;
}

void on_icon_activate(GtkStatusIcon*, gpointer data) {
    const auto* self = static_cast<const StatusIconFallback*>(data);
    // The activate signal carries no button, so the click is always reported as the left button
    // released.
    const shell::TrayIconEvent event{shell::TrayIconEvent::Kind::Click, shell::MouseButton::Left, shell::ButtonState::Up};
    if (self->callbacks().clicked) self->callbacks().clicked(event);
}

void on_icon_popup_menu(GtkStatusIcon*, guint button, guint activate_time, gpointer data) {
    static_cast<StatusIconFallback*>(data)->popup_menu(button, activate_time);
}

}  // namespace

StatusIconFallback::StatusIconFallback(GdkPixbuf* icon, const std::string& tooltip, const shell::MenuModel& menu,
                                       Callbacks callbacks)
    : icon_(gtk_status_icon_new_from_pixbuf(icon)), callbacks_(std::move(callbacks)) {
    gtk_status_icon_set_title(icon_, "Quillomore");
    set_tooltip(tooltip);
    set_menu(menu);
    // Both handlers get this as their data, which is why the destructor disconnects them by that
    // same pointer.
    g_signal_connect(icon_, "activate", G_CALLBACK(on_icon_activate), this);
    g_signal_connect(icon_, "popup-menu", G_CALLBACK(on_icon_popup_menu), this);
}

StatusIconFallback::~StatusIconFallback() {
    // Disconnecting first means a signal emitted while the icon is released cannot reach this
    // object as it is torn down.
    g_signal_handlers_disconnect_by_data(icon_, this);
    g_object_unref(icon_);
    // The menu is not attached to the icon, so it is destroyed separately.
    if (menu_ != nullptr) gtk_widget_destroy(menu_);
}

void StatusIconFallback::set_tooltip(const std::string& tooltip) { gtk_status_icon_set_tooltip_text(icon_, tooltip.c_str()); }

void StatusIconFallback::set_menu(const shell::MenuModel& menu) {
    // The menu is rebuilt from scratch on every change; the old one and its id strings go with
    // gtk_widget_destroy.
    if (menu_ != nullptr) gtk_widget_destroy(menu_);
    menu_ = menu_of(menu.entries, this);
}

void StatusIconFallback::set_visible(bool visible) { gtk_status_icon_set_visible(icon_, visible); }

void StatusIconFallback::popup_menu(unsigned button, unsigned activate_time) {
    // Placed beside the icon in the tray, as the tray expects of its icons' menus.
    if (menu_ != nullptr) {
        gtk_menu_popup(GTK_MENU(menu_), nullptr, nullptr, gtk_status_icon_position_menu, icon_, button, activate_time);
    }
}

bool StatusIconFallback::system_tray_present() {
    GdkDisplay* display = gdk_display_get_default();
    // No display, or a display that is not X11, as under Wayland, means there is no X11 tray to
    // look for.
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    // A running tray owns the selection _NET_SYSTEM_TRAY_S<n> for screen n, for example
    // _NET_SYSTEM_TRAY_S0 on screen 0, so an owner means a tray is present.
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
    return XGetSelectionOwner(x, XInternAtom(x, name.c_str(), False)) != None;
}

}  // namespace quillomore::gtk
