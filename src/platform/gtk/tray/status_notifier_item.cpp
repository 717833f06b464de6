/*
 * Publishes the tray icon on the session bus as a StatusNotifierItem. start registers the item
 * object at kItemPath, requests a per-process bus name and watches for the StatusNotifierWatcher.
 * Registering with the watcher needs both the name and a watcher, so on_name_acquired and
 * on_watcher each record their half in a flag, and whichever arrives second calls
 * register_with_watcher. Hosts read the icon through property, and their clicks arrive through
 * method, which turns them into TrayIconEvents for callbacks_.clicked. The object's raw address is
 * the user data of every bus callback, so it lives on the heap and the destructor undoes each
 * registration.
 */
#include "platform/gtk/tray/status_notifier_item.hpp"

#include <unistd.h>

#include <atomic>

#include "core/common/log_line.hpp"

namespace quillomore::gtk {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// GDBus checks incoming calls and property reads against this description; item_interface takes
// its single interface.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* item_interface() {
    // Parsed on the first call and kept for the life of the process; later calls reuse it.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node->interfaces[0];
}

GVariant* empty_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

GVariant* pixmaps_of(const TrayPixmap& icon) {
    // The ARGB bytes are copied into the variant as an array of single-byte elements, with width
    // and height ahead of them in the (iiay) entry.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon.argb.data(), icon.argb.size(), 1);
    GVariant* one = g_variant_new("(ii@ay)", icon.width, icon.height, bytes);
    // A one-entry array, so the icon is offered at a single size.
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &one, 1);
}

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    // Every method is answered at once with an empty reply before the click is handed on, so the
    // host never waits on the user's handler.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    static_cast<StatusNotifierItem*>(data)->method(method, parameters);
}

GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                          gpointer data) {
    return static_cast<const StatusNotifierItem*>(data)->property(name);
}

// Only method calls and property reads are handled; no property is writable, so there is no
// set_property handler.
constexpr GDBusInterfaceVTable kVtable{&on_method_call, &on_get_property, nullptr, {}};

std::string next_bus_name() {
    static std::atomic<int> counter{0};
    // The counter keeps names unique within one process; for example, the second item in process
    // 4242 is named org.kde.StatusNotifierItem-4242-2.
    return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(GDBusConnection* bus, TrayPixmap icon, std::string tooltip, Callbacks callbacks)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
      icon_(std::move(icon)),
      tooltip_(std::move(tooltip)),
      callbacks_(std::move(callbacks)),
      bus_name_(next_bus_name()),
      cancellable_(g_cancellable_new()) {}

Result<std::unique_ptr<StatusNotifierItem>> StatusNotifierItem::start(GDBusConnection* bus, TrayPixmap icon,
                                                                      std::string tooltip, Callbacks callbacks) {
    std::unique_ptr<StatusNotifierItem> item(
        new StatusNotifierItem(bus, std::move(icon), std::move(tooltip), std::move(callbacks)));
    GError* error = nullptr;
    // The item's own address is the user data, which is why start builds it with new and hands it
    // out only inside a unique_ptr.
    item->object_id_ =
        g_dbus_connection_register_object(bus, kItemPath, item_interface(), &kVtable, item.get(), nullptr, &error);
    // On failure, item is destroyed on return; its destructor skips the ids that are still 0.
    if (item->object_id_ == 0) {
        std::string text = error->message;
        g_error_free(error);
        return err("the tray item cannot be put on the session bus: " + text);
    }
    StatusNotifierItem* raw = item.get();
    // With DO_NOT_QUEUE, a taken name fails at once instead of waiting in line, and the lost
    // handler then only logs it.
    item->name_id_ = g_bus_own_name_on_connection(
        bus, item->bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        [](GDBusConnection*, const gchar*, gpointer data) { static_cast<StatusNotifierItem*>(data)->on_name_acquired(); },
        [](GDBusConnection*, const gchar* name, gpointer) {
            log_line("tray", std::string("lost the bus name ") + name);
        },
        raw, nullptr);
    // GDBus calls one of these two handlers once the watch starts and again whenever the watcher
    // comes or goes, so on_watcher always runs at least once.
    item->watch_id_ = g_bus_watch_name_on_connection(
        bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
            static_cast<StatusNotifierItem*>(data)->on_watcher(true);
        },
        [](GDBusConnection*, const gchar*, gpointer data) { static_cast<StatusNotifierItem*>(data)->on_watcher(false); },
        raw, nullptr);
    return item;
}

StatusNotifierItem::~StatusNotifierItem() {
    // Cancelling first makes a pending RegisterStatusNotifierItem call finish with
    // G_IO_ERROR_CANCELLED, which its callback does not log.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    // The watch and the name are dropped before the object is unregistered, so none of their
    // handlers reach this object afterwards.
    if (watch_id_ != 0) g_bus_unwatch_name(watch_id_);
    if (name_id_ != 0) g_bus_unown_name(name_id_);
    if (object_id_ != 0) g_dbus_connection_unregister_object(bus_, object_id_);
    g_object_unref(bus_);
}

void StatusNotifierItem::set_tooltip(std::string tooltip) {
    tooltip_ = std::move(tooltip);
    // Hosts read the new text back through property("ToolTip"), so tooltip_ must be replaced
    // before the signal goes out.
    g_dbus_connection_emit_signal(bus_, nullptr, kItemPath, kItemInterface, "NewToolTip", nullptr, nullptr);
}

GVariant* StatusNotifierItem::property(const char* name) const {
    const std::string_view n = name;
    // Each read builds a fresh floating variant, which GDBus consumes.
    if (n == "Category") return g_variant_new_string("ApplicationStatus");
    if (n == "Id") return g_variant_new_string("app.quillomore");
    if (n == "Title") return g_variant_new_string("Quillomore");
    if (n == "Status") return g_variant_new_string("Active");
    if (n == "WindowId") return g_variant_new_int32(0);
    if (n == "IconPixmap") return pixmaps_of(icon_);
    if (n == "OverlayIconPixmap" || n == "AttentionIconPixmap") return empty_pixmaps();
    // The fields are icon name, icon pixmaps, title and description; only the title is filled,
    // with tooltip_.
    if (n == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), tooltip_.c_str(), "");
    // A left click is the icon's own action; the menu opens on the right button.
    if (n == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    // Points hosts at the dbusmenu tree that DbusMenuExport serves under the same path constant.
    if (n == "Menu") return g_variant_new_object_path(kTrayMenuObjectPath);
    return g_variant_new_string("");  // the icon names and the movie: none
}

void StatusNotifierItem::method(const char* name, GVariant*) {
    const std::string_view n = name;
    shell::TrayIconEvent event;
    event.kind = shell::TrayIconEvent::Kind::Click;
    event.state = shell::ButtonState::Up;
    if (n == "Activate") {
        // Activate is the primary click, SecondaryActivate is reported as the middle button and
        // ContextMenu as the right one.
        event.button = shell::MouseButton::Left;
    } else if (n == "SecondaryActivate") {
        event.button = shell::MouseButton::Middle;
    } else if (n == "ContextMenu") {
        // The host shows the menu itself from the Menu property, so ContextMenu only reports the
        // click.
        event.button = shell::MouseButton::Right;
    } else {
        return;  // scrolling has no meaning here
    }
    if (callbacks_.clicked) callbacks_.clicked(event);
}

void StatusNotifierItem::on_name_acquired() {
    name_acquired_ = true;
    // If no watcher is known yet, on_watcher registers once one arrives.
    if (watcher_present_) register_with_watcher();
}

void StatusNotifierItem::on_watcher(bool present) {
    // Registers again each time a watcher appears, since a new watcher has no record of earlier
    // items.
    watcher_present_ = present;
    if (present && name_acquired_) register_with_watcher();
    // Reported on every change, absence included, whether or not registration happened.
    if (callbacks_.watcher_present) callbacks_.watcher_present(present);
}

void StatusNotifierItem::register_with_watcher() {
    // Timeout -1 takes the GDBus default, and the callback gets no user data, so it never touches
    // this object.
    g_dbus_connection_call(
        bus_, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
        g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
        [](GObject* source, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply != nullptr) {
                g_variant_unref(reply);
            } else {
                // Cancellation comes from the destructor and is expected, so it is not logged.
                if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                    log_line("tray", std::string("the StatusNotifierWatcher refused the icon: ") + error->message);
                }
                g_error_free(error);
            }
        },
        nullptr);
}

}  // namespace quillomore::gtk
