/*
 * Checks the tray icon against a StatusNotifierWatcher that the test runs itself on the private
 * bus. The item registers and exports its title, tooltip and the bell pixmap. Activate and menu
 * clicks reach the handlers, and changes made from a worker thread are announced by signals.
 * Without a watcher the icon falls back to the X11 system tray and registers once a watcher
 * appears. A BusClient plays the host: it reads properties and the dbusmenu layout and sends
 * clicks. The test thread pumps the main loop so the item served on it can answer.
 */
#include "platform/gtk/tray/tray_icon.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/gtk/bus_client.hpp"
#include "platform/gtk/gtk_dispatcher.hpp"
#include "platform/gtk/main_loop.hpp"
#include "platform/gtk/x11_client.hpp"

namespace quillomore::gtk {
namespace {

using testing::BusClient;
using testing::pump_until;
using testing::TestWatcher;

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// Four top-level entries in a fixed order that the layout checks index into: show, a separator, a
// two-item submenu and a version line. The second submenu label holds an underscore so escaping
// can be checked.
shell::MenuModel tray_menu(const std::string& show_text) {
    shell::MenuModel menu;
    menu.entries.push_back(shell::MenuEntry::item("tray.show", show_text));
    menu.entries.push_back(shell::MenuEntry::separator());
    menu.entries.push_back(shell::MenuEntry::submenu(
        "Snooze notifications", {shell::MenuEntry::item("tray.snooze.1h", "1 hour"),
                                 shell::MenuEntry::item("tray.snooze.my_own", "snake_case")}));
    // The false argument makes this entry disabled, which the host sees as enabled=false.
    menu.entries.push_back(shell::MenuEntry::item("tray.version", "Version 1.1.2", false));
    return menu;
}

// One entry of the exported menu as a host reads it.
struct ShownItem {
    int id = 0;
    std::string label;
    std::string type;
    std::string children_display;
    // Left empty when the item sends no enabled property, so an omitted value and an explicit true
    // can be told apart.
    std::optional<bool> enabled;
    std::vector<ShownItem> children;
};

std::string string_prop(GVariant* props, const char* key) {
    const gchar* value = nullptr;
    // Returns "" when the key is absent; the borrowed string is copied into the returned
    // std::string while props is still held.
    return g_variant_lookup(props, key, "&s", &value) ? value : "";
}

// Each node is (id, properties, children), and each child is a variant wrapping a node of the same
// shape, read recursively. The references taken for props, children and each child are dropped
// after use.
ShownItem read_layout(GVariant* node) {
    ShownItem item;
    GVariant* props = nullptr;
    GVariant* children = nullptr;
    g_variant_get(node, "(i@a{sv}@av)", &item.id, &props, &children);
    item.label = string_prop(props, "label");
    item.type = string_prop(props, "type");
    item.children_display = string_prop(props, "children-display");
    gboolean enabled = TRUE;
    if (g_variant_lookup(props, "enabled", "b", &enabled)) item.enabled = enabled;
    GVariantIter iter;
    g_variant_iter_init(&iter, children);
    while (GVariant* child = g_variant_iter_next_value(&iter)) {
        GVariant* inner = g_variant_get_variant(child);
        item.children.push_back(read_layout(inner));
        g_variant_unref(inner);
        g_variant_unref(child);
    }
    g_variant_unref(props);
    g_variant_unref(children);
    return item;
}

class TrayIconTest : public ::testing::Test {
protected:
    shell::TrayHandlers recording_handlers() {
        // Records menu choices by id and icon events, in arrival order, into the fixture's
        // vectors.
        return shell::TrayHandlers{[this](const std::string& id) { chosen.push_back(id); },
                                   [this](const shell::TrayIconEvent& e) { icon_events.push_back(e); }};
    }

    // The service of the one item that registered with `watcher`.
    std::string registered_item(TestWatcher& watcher) {
        EXPECT_TRUE(pump_until([&] { return !watcher.registered().empty(); })) << "the item never registered";
        // Answers the first registration, or "" after a failed wait, so callers stop on an empty
        // service.
        return watcher.registered().empty() ? std::string() : watcher.registered().front();
    }

    std::string text_property(const std::string& service, const char* name) {
        GVariant* value = bus.property(service, "/StatusNotifierItem", kItemInterface, name);
        if (value == nullptr) return "<missing>";
        // Strings and object paths come back bare; anything else is printed in GVariant text form,
        // e.g. a boolean false becomes "false".
        std::string out = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)
                              ? g_variant_get_string(value, nullptr)
                              : g_variant_print(value, FALSE);
        g_variant_unref(value);
        return out;
    }

    std::string tooltip_title(const std::string& service) {
        GVariant* value = bus.property(service, "/StatusNotifierItem", kItemInterface, "ToolTip");
        if (value == nullptr) return "<missing>";
        const gchar* title = nullptr;
        // ToolTip is (icon name, pixmaps, title, description); only the title is taken, borrowed
        // and copied before the value is released.
        g_variant_get(value, "(&s@a(iiay)&s&s)", nullptr, nullptr, &title, nullptr);
        std::string out = title;
        g_variant_unref(value);
        return out;
    }

    ShownItem layout(const std::string& service) {
        // The menu library puts its object on the bus once its own bus connection arrives,
        // which on a loaded machine can be after the item registered; a host asks again.
        std::string error;
        GVariant* reply = nullptr;
        // Each attempt is a full call; pump_until repeats it until one returns, up to its
        // ten-second default.
        pump_until([&] {
            reply = bus.call(service, "/MenuBar", kMenuInterface, "GetLayout",
                             g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), &error);
            return reply != nullptr;
        });
        // If every attempt failed, the last call's error text is shown.
        EXPECT_NE(reply, nullptr) << error;
        if (reply == nullptr) return {};
        guint revision = 0;
        GVariant* root = nullptr;
        // The revision is ignored; only the root node is parsed.
        g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
        ShownItem out = read_layout(root);
        g_variant_unref(root);
        g_variant_unref(reply);
        return out;
    }

    void click(const std::string& service, int id) {
        GVariant* reply = bus.call(service, "/MenuBar", kMenuInterface, "Event",
                                   g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    }

    GtkDispatcher ui;
    // The host's connection; each test's TestWatcher borrows it and is declared inside the test
    // body, so it is gone before the fixture destroys the connection.
    BusClient bus;
    std::vector<std::string> chosen;
    std::vector<shell::TrayIconEvent> icon_events;
};

TEST_F(TrayIconTest, RegistersWithTheWatcherAndShowsTitleTooltipAndTheBell) {
    // The watcher exists before the tray is created, so the item can register as soon as it
    // starts.
    TestWatcher watcher(bus);
    TrayIcon tray(ui);
    ASSERT_TRUE(tray.create_tray_icon("Quillomore", tray_menu("Show Quillomore  Ctrl Shift Space"), recording_handlers()).ok());
    EXPECT_TRUE(tray.tray_icon_exists());
    const std::string service = registered_item(watcher);
    ASSERT_FALSE(service.empty());

    EXPECT_EQ(text_property(service, "Title"), "Quillomore");
    EXPECT_EQ(text_property(service, "Id"), "app.quillomore");
    EXPECT_EQ(text_property(service, "Category"), "ApplicationStatus");
    EXPECT_EQ(text_property(service, "Status"), "Active");
    EXPECT_EQ(text_property(service, "ItemIsMenu"), "false");
    // The same "/MenuBar" path is the one the layout and click helpers call.
    EXPECT_EQ(text_property(service, "Menu"), "/MenuBar");
    EXPECT_EQ(tooltip_title(service), "Quillomore");

    // The pixmap is the bell of the icons folder, each pixel as alpha, red, green, blue.
    GError* error = nullptr;
    GdkPixbuf* expected = gdk_pixbuf_new_from_file(QUILLOMORE_TRAY_PNG, &error);
    ASSERT_NE(expected, nullptr);
    GVariant* pixmaps = bus.property(service, "/StatusNotifierItem", kItemInterface, "IconPixmap");
    ASSERT_NE(pixmaps, nullptr);
    // Exactly one pixmap size is exported.
    ASSERT_EQ(g_variant_n_children(pixmaps), 1u);
    gint width = 0, height = 0;
    GVariant* bytes = nullptr;
    g_variant_get_child(pixmaps, 0, "(ii@ay)", &width, &height, &bytes);
    EXPECT_EQ(width, 88);
    EXPECT_EQ(height, 88);
    gsize size = 0;
    const auto* argb = static_cast<const guchar*>(g_variant_get_fixed_array(bytes, &size, 1));
    // 88 × 88 pixels × 4 bytes = 30976 bytes, with no row padding.
    ASSERT_EQ(size, 88u * 88u * 4u);
    // The PNG pixels are read as RGBA with alpha last, and rows lie stride bytes apart, which may
    // be more than 88 × 4.
    const guchar* rgba = gdk_pixbuf_read_pixels(expected);
    const int stride = gdk_pixbuf_get_rowstride(expected);
    int opaque = 0, transparent = 0;
    for (int y = 0; y < 88; ++y) {
        for (int x = 0; x < 88; ++x) {
            const guchar* want = rgba + y * stride + x * 4;
            // The same pixel in the packed ARGB data; e.g. x=2, y=1 sits at offset (1 × 88 + 2) ×
            // 4 = 360, against 1 × stride + 8 in the PNG.
            const guchar* got = argb + (y * 88 + x) * 4;
            ASSERT_EQ(got[0], want[3]) << x << "," << y;
            // The colour of a fully transparent pixel is not compared, only its alpha.
            if (want[3] == 0) {
                ++transparent;
                continue;
            }
            ++opaque;
            ASSERT_EQ(got[1], want[0]) << x << "," << y;
            ASSERT_EQ(got[2], want[1]) << x << "," << y;
            ASSERT_EQ(got[3], want[2]) << x << "," << y;
        }
    }
    // Both counts must be large, so a blank or fully opaque image cannot pass.
    EXPECT_GT(opaque, 500);
    EXPECT_GT(transparent, 500);
    g_variant_unref(bytes);
    g_variant_unref(pixmaps);
    g_object_unref(expected);
}

TEST_F(TrayIconTest, ActivateIsALeftButtonReleaseAndTheMenuReportsTheClickedItem) {
    TestWatcher watcher(bus);
    TrayIcon tray(ui);
    ASSERT_TRUE(tray.create_tray_icon("Quillomore", tray_menu("Show Quillomore  Ctrl Shift Space"), recording_handlers()).ok());
    const std::string service = registered_item(watcher);
    ASSERT_FALSE(service.empty());

    // Activate is answered at once; the icon event it produces arrives through the loop, hence the
    // pump that follows.
    GVariant* reply = bus.call(service, "/StatusNotifierItem", kItemInterface, "Activate", g_variant_new("(ii)", 10, 10));
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
    ASSERT_TRUE(pump_until([&] { return !icon_events.empty(); }));
    EXPECT_EQ(icon_events[0].kind, shell::TrayIconEvent::Kind::Click);
    EXPECT_EQ(icon_events[0].button, shell::MouseButton::Left);
    EXPECT_EQ(icon_events[0].state, shell::ButtonState::Up);

    const ShownItem root = layout(service);
    ASSERT_EQ(root.children.size(), 4u);
    EXPECT_EQ(root.children[0].label, "Show Quillomore  Ctrl Shift Space");
    EXPECT_EQ(root.children[1].type, "separator");
    EXPECT_EQ(root.children[2].label, "Snooze notifications");
    EXPECT_EQ(root.children[2].children_display, "submenu");
    ASSERT_EQ(root.children[2].children.size(), 2u);
    // Hosts read "_" as the access-key mark, so a doubled one stands for itself.
    EXPECT_EQ(root.children[2].children[1].label, "snake__case");
    EXPECT_EQ(root.children[3].label, "Version 1.1.2");
    EXPECT_EQ(root.children[3].enabled, std::optional<bool>(false));

    // Ids come from the exported layout, so clicks use whatever numbering the item assigned.
    click(service, root.children[0].id);
    click(service, root.children[2].children[0].id);
    // Both choices must arrive, in click order.
    ASSERT_TRUE(pump_until([&] { return chosen.size() == 2; }));
    EXPECT_EQ(chosen, (std::vector<std::string>{"tray.show", "tray.snooze.1h"}));
}

TEST_F(TrayIconTest, TooltipAndMenuChangesFromAnotherThreadReachTheHost) {
    TestWatcher watcher(bus);
    // Subscriptions are made before the tray exists, so no signal is missed.
    bus.watch_signal(kItemInterface, "NewToolTip");
    bus.watch_signal(kMenuInterface, "LayoutUpdated");
    TrayIcon tray(ui);
    ASSERT_TRUE(tray.create_tray_icon("Quillomore", tray_menu("Show Quillomore"), recording_handlers()).ok());
    const std::string service = registered_item(watcher);
    ASSERT_FALSE(service.empty());
    // A baseline, since exporting the menu may already have sent LayoutUpdated.
    const int layouts_before = bus.signals_seen("LayoutUpdated");

    std::optional<Status> tooltip_set, menu_set;
    // Both setters run on the worker and are carried out on the UI thread; pumping until the
    // second returns means the first has returned too.
    std::thread worker([&] {
        tooltip_set = tray.set_tray_tooltip("Quillomore \u2014 Quiet hours active");
        menu_set = tray.set_tray_menu(tray_menu("Show Quillomore  Alt K"));
    });
    ASSERT_TRUE(pump_until([&] { return menu_set.has_value(); }));
    worker.join();
    EXPECT_TRUE(tooltip_set->ok());
    EXPECT_TRUE(menu_set->ok());

    // Properties are read only after both signals have arrived, as a host would read them.
    ASSERT_TRUE(pump_until([&] { return bus.signals_seen("NewToolTip") >= 1 && bus.signals_seen("LayoutUpdated") > layouts_before; }));
    EXPECT_EQ(tooltip_title(service), "Quillomore \u2014 Quiet hours active");
    EXPECT_EQ(layout(service).children.at(0).label, "Show Quillomore  Alt K");

    // A click on the new menu still reaches the handler.
    click(service, layout(service).children.at(0).id);
    ASSERT_TRUE(pump_until([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen.front(), "tray.show");
}

TEST_F(TrayIconTest, WithoutAWatcherFallsBackAndRegistersWhenOneAppearsLater) {
    TrayIcon tray(ui);
    ::testing::internal::CaptureStderr();
    // With no watcher, creation still succeeds, and the fallback is reported on stderr, which is
    // captured around this call only.
    ASSERT_TRUE(tray.create_tray_icon("Quillomore", tray_menu("Show Quillomore"), recording_handlers()).ok());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(tray.tray_icon_exists());
    // The private X server has no system tray either.
    EXPECT_NE(said.find("no StatusNotifierWatcher and no system tray"), std::string::npos) << said;
    // A tooltip set while no watcher exists must be kept and shown once the item registers.
    EXPECT_TRUE(tray.set_tray_tooltip("Quillomore \u2014 Quiet hours active").ok());

    // No call on the tray follows: the item has to notice the new watcher and register by itself
    // while registered_item pumps.
    TestWatcher watcher(bus);
    const std::string service = registered_item(watcher);
    ASSERT_FALSE(service.empty());
    EXPECT_EQ(tooltip_title(service), "Quillomore \u2014 Quiet hours active");
}

// The shell rebuilds the menu from inside a menu choice (a snooze, a resume); the item whose
// click is being delivered must survive that.
TEST_F(TrayIconTest, AChoiceMayReplaceTheMenuItCameFrom) {
    TestWatcher watcher(bus);
    TrayIcon tray(ui);
    int rebuilt = 0;
    // The handler replaces the whole menu while the click is being delivered and counts the
    // rebuilds, so each round's wait knows when it has ended.
    shell::TrayHandlers handlers{[&](const std::string& id) {
                                     chosen.push_back(id);
                                     EXPECT_TRUE(tray.set_tray_menu(tray_menu("Show Quillomore  rebuilt " +
                                                                              std::to_string(++rebuilt)))
                                                     .ok());
                                 },
                                 {}};
    ASSERT_TRUE(tray.create_tray_icon("Quillomore", tray_menu("Show Quillomore"), std::move(handlers)).ok());
    const std::string service = registered_item(watcher);
    ASSERT_FALSE(service.empty());
    for (int round = 1; round <= 3; ++round) {
        // The layout is read again each round because the rebuilt menu's ids may differ;
        // children[2].children[0] is the "1 hour" entry.
        click(service, layout(service).children.at(2).children.at(0).id);
        ASSERT_TRUE(pump_until([&] { return rebuilt == round; }));
    }
    EXPECT_EQ(layout(service).children.at(0).label, "Show Quillomore  rebuilt 3");
    // Each of the three rounds reports the snooze choice once.
    EXPECT_EQ(chosen, (std::vector<std::string>(3, "tray.snooze.1h")));
}

// A worker waiting for the UI thread is released once the application stops taking work, so
// joining it at shutdown cannot hang.
TEST_F(TrayIconTest, AWaitingWorkerIsReleasedWhenTheUiThreadStops) {
    // No watcher and no pumping here, so nothing the tray queues for the UI thread runs.
    TrayIcon tray(ui);
    ASSERT_TRUE(tray.create_tray_icon("Quillomore", tray_menu("Show Quillomore"), recording_handlers()).ok());
    std::optional<Status> tooltip_set;
    std::thread worker([&] { tooltip_set = tray.set_tray_tooltip("never shown"); });
    // The loop is not turned: the worker's call stays queued until the dispatcher stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Releases the worker's pending call, which then fails with kUiThreadStopped.
    ui.stop_taking_work();
    worker.join();
    ASSERT_TRUE(tooltip_set.has_value());
    ASSERT_FALSE(tooltip_set->ok());
    EXPECT_EQ(tooltip_set->error(), kUiThreadStopped);
}

// Where the desktop has an X11 system tray but no watcher, the bell sits in that tray: a left
// click is a left-button release, the right button opens the menu, and a choice is reported.
TEST_F(TrayIconTest, WithoutAWatcherTheIconSitsInTheSystemTray) {
    testing::SystemTrayPanel panel;
    // The panel is an external program, and its absence fails the test with a hint.
    ASSERT_TRUE(panel.running()) << "trayer did not start (is the trayer package installed?)";
    TrayIcon tray(ui);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(tray.create_tray_icon("Quillomore", tray_menu("Show Quillomore  Ctrl Shift Space"), recording_handlers()).ok());
    // Empty stderr shows that no fallback message was printed.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // 800 ms of pumping lets the panel embed the icon before the pointer clicks it.
    testing::pump_for(std::chrono::milliseconds(800));  // the tray embeds the icon

    // Moves the pointer and clicks button 1, which must arrive as a left-button release.
    ASSERT_TRUE(testing::send_pointer("mousemove 16 16 click 1"));
    ASSERT_TRUE(pump_until([&] { return !icon_events.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(icon_events[0].button, shell::MouseButton::Left);
    EXPECT_EQ(icon_events[0].state, shell::ButtonState::Up);

    // Button 3 opens the menu; 500 ms lets it appear before Down and Return pick its first entry,
    // tray.show.
    ASSERT_TRUE(testing::send_pointer("click 3"));
    testing::pump_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(testing::send_keys("Down Return"));
    ASSERT_TRUE(pump_until([&] { return !chosen.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(chosen.front(), "tray.show");
}

TEST_F(TrayIconTest, ChangesBeforeTheIconExistsFail) {
    TrayIcon tray(ui);
    // Before create_tray_icon no icon exists, and both changes fail.
    EXPECT_FALSE(tray.tray_icon_exists());
    EXPECT_FALSE(tray.set_tray_tooltip("Quillomore").ok());
    EXPECT_FALSE(tray.set_tray_menu(tray_menu("Show Quillomore")).ok());
}

}  // namespace
}  // namespace quillomore::gtk
