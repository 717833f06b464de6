/*
 * Turns a shell::MenuModel into a tree of dbusmenu items and gives it to a dbusmenu server at the
 * object path passed on construction. Each call to show builds a fresh root, converts every entry
 * recursively with item_for, and sets that root on the server. Parents and the server keep their
 * own references, so each local reference is dropped as soon as the item is attached. A click on a
 * plain item reaches chosen_ through the id stored on that item, and the signal's user data is a
 * pointer to chosen_ itself.
 */
#include "platform/gtk/tray/dbus_menu_export.hpp"

#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

namespace quillomore::gtk {
namespace {

// Key under which each plain item keeps a g_strdup'd copy of its id; g_free releases it when the
// item goes.
constexpr const char* kIdKey = "quillomore-item-id";

// dbusmenu labels read "_" as the access-key mark; a doubled one shows as itself.
std::string escaped_label(const std::string& text) {
    std::string out;
    for (char c : text) {
        // For example, "to_do" becomes "to__do", which the host shows as "to_do" with no access
        // key.
        if (c == '_') out += '_';
        out += c;
    }
    return out;
}

void on_item_activated(DbusmenuMenuitem* item, guint /*timestamp*/, gpointer data) {
    // Only Item entries connect this handler, and each stores its id before connecting.
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kIdKey));
    const auto* chosen = static_cast<const std::function<void(const std::string&)>*>(data);
    // An empty std::function is skipped rather than called.
    if (id != nullptr && *chosen) (*chosen)(id);
}

DbusmenuMenuitem* item_for(const shell::MenuEntry& entry, std::function<void(const std::string&)>* chosen) {
    DbusmenuMenuitem* item = dbusmenu_menuitem_new();
    switch (entry.kind) {
        case shell::MenuEntry::Kind::Separator:
            // Separators return early, so they keep the default enabled state and ignore
            // entry.enabled.
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE, "separator");
            return item;
        case shell::MenuEntry::Kind::Submenu:
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, escaped_label(entry.text).c_str());
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY,
                                           DBUSMENU_MENUITEM_CHILD_DISPLAY_SUBMENU);
            for (const shell::MenuEntry& child : entry.children) {
                // Recursion gives submenus to any depth, and every level reports clicks to the
                // same chosen.
                DbusmenuMenuitem* child_item = item_for(child, chosen);
                dbusmenu_menuitem_child_append(item, child_item);
                g_object_unref(child_item);
            }
            break;
        case shell::MenuEntry::Kind::About:
            // About has a fixed label and no id or handler, so clicking it never reaches chosen.
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, "About Quillomore");
            break;
        case shell::MenuEntry::Kind::Item:
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, escaped_label(entry.text).c_str());
            g_object_set_data_full(G_OBJECT(item), kIdKey, g_strdup(entry.id.c_str()), g_free);
            // chosen points at the DbusMenuExport's own chosen_ member, not a copy, so that member
            // must outlive the items.
            g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_item_activated), chosen);
            break;
    }
    // Reached by submenus, About and plain items.
    dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, entry.enabled);
    return item;
}

}  // namespace

// The server exists from construction but has no items until show is called.
DbusMenuExport::DbusMenuExport(const char* object_path, std::function<void(const std::string&)> chosen)
    : server_(dbusmenu_server_new(object_path)), chosen_(std::move(chosen)) {}

DbusMenuExport::~DbusMenuExport() { g_object_unref(server_); }

void DbusMenuExport::show(const shell::MenuModel& menu) {
    DbusmenuMenuitem* root = dbusmenu_menuitem_new();
    for (const shell::MenuEntry& entry : menu.entries) {
        DbusmenuMenuitem* item = item_for(entry, &chosen_);
        dbusmenu_menuitem_child_append(root, item);
        g_object_unref(item);
    }
    dbusmenu_server_set_root(server_, root);
    g_object_unref(root);
}

}  // namespace quillomore::gtk
