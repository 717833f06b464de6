#include "platform/gtk/bus_client.hpp"

#include <cstdlib>
#include <stdexcept>

#include "platform/gtk/main_loop.hpp"

namespace quillomore::gtk::testing {
namespace {

// Shared between call() and its reply callback: done ends the pump, reply hands the callback's
// reference to the caller, and error holds the message when the call failed.
struct Pending {
    bool done = false;
    GVariant* reply = nullptr;
    std::string error;
};

constexpr const char* kWatcherXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
</node>)xml";

// Only RegisterStatusNotifierItem has an effect; RegisterStatusNotifierHost gets the same empty
// reply and changes nothing.
void watcher_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer data) {
    if (std::string_view(method) == "RegisterStatusNotifierItem") {
        const gchar* service = nullptr;
        // "&s" borrows the string from parameters, so on_register makes its own std::string copy.
        g_variant_get(parameters, "(&s)", &service);
        static_cast<TestWatcher*>(data)->on_register(service);
    }
    // A null value completes the call with an empty reply.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* watcher_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                           gpointer data) {
    // The two fixed properties answer constants; every other name falls through to the registered
    // list, the one remaining property the introspection data declares.
    const std::string_view n = name;
    if (n == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
    if (n == "ProtocolVersion") return g_variant_new_int32(0);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    // Services appear in registration order, one string each.
    for (const std::string& s : static_cast<TestWatcher*>(data)->registered()) g_variant_builder_add(&builder, "s", s.c_str());
    return g_variant_builder_end(&builder);
}

// There is no set_property handler, which matches all three declared properties being read-only.
constexpr GDBusInterfaceVTable kWatcherVtable{&watcher_method, &watcher_property, nullptr, {}};

}  // namespace

BusClient::BusClient() {
    GError* error = nullptr;
    // MESSAGE_BUS_CONNECTION makes the connection greet the bus and get a unique name, so it can
    // own names and be addressed like any other client.
    connection_ = g_dbus_connection_new_for_address_sync(
        std::getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    // On failure the GError's message becomes the exception text.
    if (connection_ == nullptr) throw std::runtime_error(error->message);
}

BusClient::~BusClient() {
    // Subscriptions are dropped before the connection closes, so no signal callback is left
    // holding this object.
    for (guint id : subscriptions_) g_dbus_connection_signal_unsubscribe(connection_, id);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
}

GVariant* BusClient::call(const std::string& service, const std::string& path, const std::string& interface,
                          const std::string& method, GVariant* parameters, std::string* error) {
    Pending pending;
    // Asynchronous rather than blocking: the reply callback is dispatched on the default main
    // context, and pump_until turns that same context, so an object served on this thread can
    // answer the request meanwhile. The timeout is 5000 ms.
    g_dbus_connection_call(
        connection_, service.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* p = static_cast<Pending*>(data);
            GError* e = nullptr;
            // A failed call leaves reply null and keeps only the message text.
            p->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &e);
            if (e != nullptr) {
                p->error = e->message;
                g_error_free(e);
            }
            p->done = true;
        },
        &pending);
    pump_until([&] { return pending.done; });
    // error is left untouched when the caller passed none; on success it receives an empty text.
    if (error != nullptr) *error = pending.error;
    return pending.reply;
}

GVariant* BusClient::property(const std::string& service, const std::string& path, const std::string& interface,
                              const std::string& name) {
    // Goes through Properties.Get; the floating "(ss)" tuple is consumed by the call.
    GVariant* reply = call(service, path, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", interface.c_str(), name.c_str()));
    if (reply == nullptr) return nullptr;
    GVariant* value = nullptr;
    // The reply wraps the value as "(v)"; extracting it gives the caller its own reference, after
    // which the reply is dropped.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

void BusClient::watch_signal(const std::string& interface, const std::string& member) {
    // Null sender, path and arg0 filters match the signal from any sender and object; only the
    // member name is recorded.
    subscriptions_.push_back(g_dbus_connection_signal_subscribe(
        connection_, nullptr, interface.c_str(), member.c_str(), nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant*, gpointer data) {
            // Runs only while the default context is turned, so counts lag behind the bus until a
            // test pumps.
            static_cast<BusClient*>(data)->seen_.emplace_back(signal);
        },
        this, nullptr));
}

int BusClient::signals_seen(const std::string& member) const {
    int n = 0;
    // Linear count over every recorded name; e.g. two NewToolTip and one LayoutUpdated recorded
    // give 2 for "NewToolTip".
    for (const std::string& s : seen_) n += s == member ? 1 : 0;
    return n;
}

TestWatcher::TestWatcher(BusClient& client) : client_(client) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    // The object is exported before the name is requested, so an item that sees the name appear
    // can call RegisterStatusNotifierItem at once. The XML holds a single interface, hence
    // interfaces[0].
    object_id_ = g_dbus_connection_register_object(client_.connection(), "/StatusNotifierWatcher", node->interfaces[0],
                                                   &kWatcherVtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    // The name request goes to the bus driver; a null reply means the call failed, and
    // construction throws.
    GVariant* reply = client_.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "RequestName", g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u));
    if (reply == nullptr) throw std::runtime_error("cannot own the watcher name");
    g_variant_unref(reply);
}

TestWatcher::~TestWatcher() {
    // The name is released before the object is removed, so the name never points at a connection
    // without the watcher object. The reply may be null here; only a non-null one is freed.
    GVariant* reply = client_.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "ReleaseName", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"));
    if (reply != nullptr) g_variant_unref(reply);
    g_dbus_connection_unregister_object(client_.connection(), object_id_);
}

}  // namespace quillomore::gtk::testing
