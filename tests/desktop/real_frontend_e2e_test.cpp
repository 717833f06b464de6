// The shipped `quillomore`, with the real front end embedded, on the virtual display: a
// reminder already due at start comes up as the overlay above everything, on every workspace,
// over the work area, and takes input once the page has announced it ready, and the global
// shortcut leaves it so; the tray icon,
// seen through a StatusNotifierWatcher of the test's own on the private session bus, toggles
// the window, pauses reminders from its menu and ends the application from it.
//
// The real page writes nothing to the console, so its progress is read off the window: the
// application keeps its hidden window's input shape empty until the page reports ready, and
// the overlay's until the page reports the overlay ready.
//
// Run through scripts/with-virtual-display.sh --dbus. Screenshots land in the output folder.

#include <gio/gio.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/task/task_service.hpp"
#include "desktop/app_process.hpp"
#include "desktop/x11_window_probe.hpp"
#include "platform/gtk/bus_client.hpp"
#include "platform/gtk/main_loop.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::testing {
namespace {

using namespace std::chrono_literals;
using gtk::testing::BusClient;
using gtk::testing::pump_until;
using gtk::testing::TestWatcher;

const std::filesystem::path kOutput = QUILLOMORE_E2E_OUTPUT_DIR;
constexpr const char* kWindowTitle = "Quillomore";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
// Under the sanitizers the web process takes a while to start.
constexpr auto kPageStartLimit = 90s;

void screenshot(const std::string& name) { EXPECT_TRUE(quillomore::testing::screenshot(kOutput, name)) << name; }

// The application's window once its page has reported ready (the hidden window starts taking
// input), with the time that was seen; or, when the window was mapped before that could be
// seen, the window and the time it was mapped.
struct PageReady {
    Window window = None;
    Clock::time_point at;
    bool mapped_first = false;
};

std::optional<PageReady> wait_for_page_ready(X11WindowProbe& x, const AppProcess& app) {
    bool shaped_empty = false;
    std::optional<PageReady> ready;
    eventually(kPageStartLimit, [&] {
        const auto w = x.toplevel_of(app.pid(), kWindowTitle);
        if (!w) return false;
        if (x.is_viewable(*w)) {
            ready = PageReady{*w, Clock::now(), true};
            return true;
        }
        // Unshaped right after it is made; empty once the panel is set up; whole again once the
        // page is ready.
        const bool empty = x.input_shape(*w).empty();
        if (empty) shaped_empty = true;
        if (shaped_empty && !empty) ready = PageReady{*w, Clock::now(), false};
        return ready.has_value();
    });
    return ready;
}

void make_due_reminder(const std::string& title) {
    auto service = task::TaskService::create();
    ASSERT_TRUE(service.ok());
    task::NewTaskRequest request;
    request.title = title;
    request.due_at = *add_seconds(SystemClock::instance().now_utc(), -600);
    ASSERT_TRUE(service->repository().create_task(request).ok());
}

TEST(RealFrontEnd, ADueReminderComesUpAsTheOverlayAndTakesInputOnceThePageIsReady) {
    ScopedHome home;
    make_due_reminder("Water the plants");
    X11WindowProbe x;
    ASSERT_TRUE(window_manager_runs(x));
    std::filesystem::create_directories(kOutput);
    AppProcess app(QUILLOMORE_APP_PATH, home.path(), kOutput / "real-overlay.stderr");

    const auto ready = wait_for_page_ready(x, app);
    ASSERT_TRUE(ready) << "the page never reported ready";
    const Window overlay = ready->window;
    ASSERT_TRUE(eventually(6s, [&] { return x.is_viewable(overlay); }))
        << "the overlay was not mapped within 6 s of the page's ready call";
    EXPECT_LE(Clock::now() - ready->at, 6s);
    EXPECT_EQ(x.client_of(app.pid()), std::optional<Window>(overlay)) << "the window manager does not manage it";

    const std::vector<std::string> state = x.net_wm_state(overlay);
    EXPECT_TRUE(contains(state, "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(contains(state, "_NET_WM_STATE_SKIP_TASKBAR"));
    const auto desktop = x.net_wm_desktop(overlay);
    EXPECT_TRUE((desktop && *desktop == 0xFFFFFFFFUL) || contains(state, "_NET_WM_STATE_STICKY"))
        << "the overlay is not on every workspace";
    const auto area = x.work_area();
    ASSERT_TRUE(area);
    EXPECT_TRUE(eventually(3s, [&] {
        const Rect g = x.geometry(overlay);
        const Rect f = x.frame_extents(overlay);
        return g.x - f.x <= area->x && g.y - f.y <= area->y && g.x + g.width + f.width >= area->x + area->width &&
               g.y + g.height + f.height >= area->y + area->height;
    })) << "the overlay does not cover the work area";

    // The real page announces the overlay ready as soon as it shows the reminder: from then on
    // the overlay takes the pointer and the keyboard.
    EXPECT_TRUE(eventually(10s, [&] { return !x.input_shape(overlay).empty(); }))
        << "the overlay never took pointer input";
    EXPECT_TRUE(eventually(5s, [&] { return x.active_window() == overlay; })) << "the overlay never took the focus";
    EXPECT_TRUE(eventually(10s, [&] { return x.draws_anything(overlay); })) << "the overlay never drew its page";
    // The card's entrance has settled by now.
    std::this_thread::sleep_for(1500ms);
    screenshot("real-1-overlay");

    // The global shortcut while the overlay is up leaves it as it is: mapped, over the work area,
    // focused.
    const Rect before = x.geometry(overlay);
    EXPECT_EQ(std::system("xdotool key ctrl+shift+space"), 0);
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(250ms);
        const Rect now = x.geometry(overlay);
        ASSERT_TRUE(x.is_viewable(overlay)) << "the overlay went away after the shortcut";
        EXPECT_TRUE(now.x == before.x && now.y == before.y && now.width == before.width && now.height == before.height)
            << "the overlay changed to " << now.width << "x" << now.height << " at " << now.x << "," << now.y;
        if (i == 1) screenshot("real-2-overlay-after-shortcut");
    }
    EXPECT_EQ(x.active_window(), std::optional<Window>(overlay)) << "the overlay lost the focus to the shortcut";

    EXPECT_EQ(app.terminate(20s, SIGTERM), std::optional<int>(0));
}

// The tray item of the running application as a host sees it over the bus.
class TrayHost {
public:
    TrayHost(BusClient& bus, std::string service) : bus_(bus), service_(std::move(service)) {}

    std::string tooltip_title() {
        GVariant* value = bus_.property(service_, "/StatusNotifierItem", kItemInterface, "ToolTip");
        if (value == nullptr) return "<missing>";
        const gchar* title = nullptr;
        g_variant_get(value, "(&s@a(iiay)&s&s)", nullptr, nullptr, &title, nullptr);
        std::string out = title;
        g_variant_unref(value);
        return out;
    }

    void activate() {
        GVariant* reply = bus_.call(service_, "/StatusNotifierItem", kItemInterface, "Activate", g_variant_new("(ii)", 5, 5));
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    }

    // Every label of the menu, submenus included, with its item's id.
    std::map<std::string, int> menu_items() {
        std::map<std::string, int> items;
        std::string error;
        GVariant* reply = bus_.call(service_, "/MenuBar", kMenuInterface, "GetLayout",
                                    g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), &error);
        EXPECT_NE(reply, nullptr) << error;
        if (reply == nullptr) return items;
        GVariant* root = g_variant_get_child_value(reply, 1);
        collect(root, items);
        g_variant_unref(root);
        g_variant_unref(reply);
        return items;
    }

    void click(int id) {
        GVariant* reply = bus_.call(service_, "/MenuBar", kMenuInterface, "Event",
                                    g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    }

private:
    static void collect(GVariant* node, std::map<std::string, int>& items) {
        gint32 id = 0;
        GVariant* props = nullptr;
        GVariant* children = nullptr;
        g_variant_get(node, "(i@a{sv}@av)", &id, &props, &children);
        const gchar* label = nullptr;
        if (g_variant_lookup(props, "label", "&s", &label)) items[label] = id;
        GVariantIter iter;
        g_variant_iter_init(&iter, children);
        while (GVariant* child = g_variant_iter_next_value(&iter)) {
            GVariant* inner = g_variant_get_variant(child);
            collect(inner, items);
            g_variant_unref(inner);
            g_variant_unref(child);
        }
        g_variant_unref(props);
        g_variant_unref(children);
    }

    BusClient& bus_;
    std::string service_;
};

TEST(RealFrontEnd, TheTrayOverTheBusTogglesTheWindowPausesRemindersAndQuits) {
    ScopedHome home;
    BusClient bus;
    TestWatcher watcher(bus);
    bus.watch_signal(kItemInterface, "NewToolTip");
    bus.watch_signal(kMenuInterface, "LayoutUpdated");
    X11WindowProbe x;
    ASSERT_TRUE(window_manager_runs(x));
    std::filesystem::create_directories(kOutput);
    AppProcess app(QUILLOMORE_APP_PATH, home.path(), kOutput / "real-tray.stderr");

    ASSERT_TRUE(pump_until([&] { return !watcher.registered().empty(); }, kPageStartLimit))
        << "the tray item never registered with the watcher";
    TrayHost tray(bus, watcher.registered().front());
    EXPECT_EQ(tray.tooltip_title(), "Quillomore");
    const auto ready = wait_for_page_ready(x, app);
    ASSERT_TRUE(ready) << "the page never reported ready";
    ASSERT_FALSE(ready->mapped_first) << "the window showed with nothing due";
    const Window window = ready->window;

    // A left click on the icon shows the window, a second one hides it again.
    tray.activate();
    EXPECT_TRUE(eventually(5s, [&] { return x.is_viewable(window); })) << "Activate did not show the window";
    EXPECT_TRUE(eventually(3s, [&] { return x.active_window() == window; })) << "the shown window is not focused";
    // A window's first showing paints its page for the first time, which takes a while here.
    EXPECT_TRUE(eventually(10s, [&] { return x.draws_anything(window); })) << "the shown window never drew its page";
    std::this_thread::sleep_for(1s);
    screenshot("real-3-shown-from-tray");
    tray.activate();
    EXPECT_TRUE(eventually(5s, [&] { return !x.is_viewable(window); })) << "Activate did not hide the window";

    // Pausing reminders for an hour from the menu shows in the tooltip and in the menu.
    auto items = tray.menu_items();
    ASSERT_TRUE(items.contains("1 hour"));
    EXPECT_FALSE(items.contains("Resume notifications"));
    tray.click(items.at("1 hour"));
    EXPECT_TRUE(pump_until([&] { return tray.tooltip_title().starts_with("Quillomore \u2014 Reminders snoozed (~"); }, 5s))
        << tray.tooltip_title();
    EXPECT_GE(bus.signals_seen("NewToolTip"), 1);
    EXPECT_TRUE(pump_until([&] { return tray.menu_items().contains("Resume notifications"); }, 5s))
        << "the menu does not offer to resume";
    EXPECT_GE(bus.signals_seen("LayoutUpdated"), 1);
    items = tray.menu_items();
    EXPECT_TRUE(items.contains("Snooze active \u2014 reminders paused"));

    // Quitting from the menu ends the application, successfully.
    ASSERT_TRUE(items.contains("Quit Quillomore"));
    tray.click(items.at("Quit Quillomore"));
    EXPECT_EQ(app.wait_for_exit(20s), std::optional<int>(0)) << "quitting from the tray did not end the application";
}

}  // namespace
}  // namespace quillomore::testing
