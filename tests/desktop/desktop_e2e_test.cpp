// The real `quillomore`, with the test's own page embedded, on a virtual X display with a
// window manager: a reminder that is already due when the application starts comes up as the
// strict overlay, above everything, on every workspace, over the whole work area, letting
// clicks through until the page has reported the overlay ready, then taking them (a followed
// link goes to the URL opener); the bridge refuses what it must and answers an allowed
// framework call (whether the application starts at login, read from the test's home); a
// crashed page process comes back; SIGTERM ends the application cleanly. The global shortcut
// shows the panel, and SIGINT ends it as cleanly.
//
// Run through scripts/with-virtual-display.sh. Screenshots of each state are kept in the
// test's output folder.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/task/task_service.hpp"
#include "desktop/app_process.hpp"
#include "desktop/x11_window_probe.hpp"
#include "platform/gtk/script_engine_options.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::testing {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kOutput = QUILLOMORE_E2E_OUTPUT_DIR;
// The test page's link bar along the bottom of the screen, and the address it links to.
constexpr const char* kClickOnLink = "xdotool mousemove 640 770 click 1";
constexpr const char* kLinkAddress = "https://example.invalid/help";

// The desktop's default handler for web and file addresses, in the private home: a script that
// writes down every address it is handed, and the script engine's variables it was started
// with (in opened-addresses.environment), so the opener really launches something and no
// browser starts. Answers the file it writes the addresses to.
std::filesystem::path install_address_recorder(const std::filesystem::path& home) {
    const std::filesystem::path opened = home / "opened-addresses";
    const std::filesystem::path script = home / "record-address";
    std::ofstream(script) << "#!/bin/sh\nenv | grep '^JSC_' >> '" << opened.string() << ".environment'\nprintf '%s\\n' \"$1\" >> '"
                          << opened.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home / ".local/share/applications");
    std::ofstream(home / ".local/share/applications/record-address.desktop")
        << "[Desktop Entry]\nType=Application\nName=Record address\nNoDisplay=true\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/file;\n";
    std::filesystem::create_directories(home / ".config");
    std::ofstream(home / ".config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=record-address.desktop\n"
           "x-scheme-handler/https=record-address.desktop\nx-scheme-handler/file=record-address.desktop\n";
    return opened;
}

// Beyond ASCII, so the answers' text is seen to cross into the page intact.
constexpr const char* kDueTitle = "Water the plants — Gießkanne 🌱";

void screenshot(const std::string& name) { EXPECT_TRUE(quillomore::testing::screenshot(kOutput, name)) << name; }

TEST(DesktopApplication, ADueReminderBecomesTheStrictOverlay) {
    ScopedHome home;
    {
        auto service = task::TaskService::create();
        ASSERT_TRUE(service.ok());
        task::NewTaskRequest request;
        request.title = kDueTitle;
        request.due_at = *add_seconds(SystemClock::instance().now_utc(), -600);
        ASSERT_TRUE(service->repository().create_task(request).ok());
    }

    const std::filesystem::path opened = install_address_recorder(home.path());
    // Started at login already: an entry of the test's home that names this executable.
    std::filesystem::create_directories(home.path() / ".config/autostart");
    std::ofstream(home.path() / ".config/autostart/app.quillomore.desktop")
        << "[Desktop Entry]\nType=Application\nName=Quillomore\nExec=" << QUILLOMORE_DESKTOP_PATH << "\n";
    X11WindowProbe x;
    ASSERT_TRUE(window_manager_runs(x));
    std::filesystem::create_directories(kOutput);
    AppProcess app(QUILLOMORE_DESKTOP_PATH, home.path(), kOutput / "quillomore.stderr");
    screenshot("0-starting");

    // Under the sanitizers the web process takes a while to start.
    auto ready = app.wait_for_line("quillomore-page: frontend_ready answered", 90s);
    ASSERT_TRUE(ready) << "the page never reported ready";

    std::optional<Window> overlay;
    ASSERT_TRUE(eventually(6s, [&] {
        overlay = x.client_of(app.pid());
        return overlay && x.is_viewable(*overlay);
    })) << "the overlay was not mapped within 6 s of the page's ready call";
    const auto mapped_after = Clock::now() - *ready;
    EXPECT_LE(mapped_after, 6s);
    EXPECT_TRUE(app.wait_for_line(std::string("quillomore-page: due: ") + kDueTitle, 5s))
        << "the page did not read the reminder's title as stored";

    // Passing clicks through, until the page reports the overlay ready.
    const std::vector<Rect> shape_before = x.input_shape(*overlay);
    EXPECT_EQ(std::system(kClickOnLink), 0);
    const bool answered_before = app.has_line("quillomore-page: overlay_ready answered");
    screenshot("1-overlay-surfaced");
    ASSERT_FALSE(answered_before) << "too late to see the overlay before it took input";
    EXPECT_TRUE(shape_before.empty()) << "the surfaced overlay takes pointer input";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(read_text(opened), "") << "a click reached the overlay before it was ready";

    const std::vector<std::string> state = x.net_wm_state(*overlay);
    EXPECT_TRUE(contains(state, "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(contains(state, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(contains(state, "_NET_WM_STATE_SKIP_PAGER"));
    const auto desktop = x.net_wm_desktop(*overlay);
    EXPECT_TRUE((desktop && *desktop == 0xFFFFFFFFUL) || contains(state, "_NET_WM_STATE_STICKY"));

    // Over the whole work area: the window with its frame (if the manager draws one) covers it.
    const auto area = x.work_area();
    ASSERT_TRUE(area);
    EXPECT_TRUE(eventually(3s, [&] {
        const Rect g = x.geometry(*overlay);
        const Rect f = x.frame_extents(*overlay);
        return g.x - f.x <= area->x && g.y - f.y <= area->y && g.x + g.width + f.width >= area->x + area->width &&
               g.y + g.height + f.height >= area->y + area->height;
    })) << "the overlay does not cover the work area";

    ASSERT_TRUE(app.wait_for_line("quillomore-page: overlay_ready answered", 15s));
    EXPECT_TRUE(eventually(3s, [&] { return !x.input_shape(*overlay).empty(); }))
        << "the ready overlay still lets clicks through";
    EXPECT_TRUE(eventually(3s, [&] { return x.active_window() == overlay; })) << "the ready overlay is not focused";
    EXPECT_TRUE(app.wait_for_line("quillomore-page: window-focus", 5s)) << "the page heard no window-focus";
    // Now a click reaches the page, and the link it follows goes to the URL opener.
    EXPECT_EQ(std::system(kClickOnLink), 0);
    EXPECT_TRUE(eventually(5s, [&] { return read_text(opened) == std::string(kLinkAddress) + "\n"; }))
        << "the followed link did not reach the desktop's handler: " << read_text(opened);
    EXPECT_EQ(read_text(opened.string() + ".environment"), "")
        << "the program the link started inherited our script engine's options";
    screenshot("2-overlay-interactive");

    // What the bridge must not allow, as the page tried it once it was ready.
    const char* refusals[] = {
        "quillomore-page: bridge object frozen",
        "quillomore-page: unknown command refused: Command no_such_command not found",
        "quillomore-page: unlisten answered",
        "quillomore-page: oversized message refused: message of 1100042 bytes refused",
        "quillomore-page: window.open refused",
        "quillomore-page: frame: bridge object undefined",
        "quillomore-page: frame: {\"err\":\"calls are answered only from the main frame of the application's own page\"}",
        "quillomore-page: navigation kept quillomore://localhost/",
        "quillomore-page: open_url of a file refused: open_url refused: only mailto:, tel:, http:// and https:// "
        "addresses may be opened",
        "quillomore-page: process exit refused: plugin:process|exit is not allowed: the application grants no such "
        "command",
        "quillomore-page: autostart is_enabled answered true",
    };
    for (const char* line : refusals) EXPECT_TRUE(app.wait_for_line(line, 5s)) << line;
    EXPECT_EQ(read_text(opened), std::string(kLinkAddress) + "\n") << "the page opened more than its link";

    // A crashed content process is reported and the page comes back and reports ready again.
    const auto web = web_process_of(app.pid());
    ASSERT_TRUE(web) << "no web content process found";
    // The script engine's options reach the page's process through its environment.
    const std::string environment = read_text("/proc/" + std::to_string(*web) + "/environ");
    for (const auto& option : gtk::kScriptEngineOptions) {
        const std::string entry = std::string(option.name) + "=" + std::string(option.value);
        EXPECT_NE(environment.find(entry + '\0'), std::string::npos) << "the web content process lacks " << entry;
    }
    kill(*web, SIGKILL);
    EXPECT_TRUE(app.wait_for_line("web view: the page's process crashed; reloading the page", 10s));
    EXPECT_TRUE(app.wait_for_lines("quillomore-page: frontend_ready answered", 2, 60s)) << "the page did not come back";
    screenshot("3-page-reloaded");

    EXPECT_EQ(app.terminate(20s, SIGTERM), std::optional<int>(0));
    screenshot("4-ended");
}

TEST(DesktopApplication, TheGlobalShortcutShowsThePanel) {
    ScopedHome home;
    X11WindowProbe x;
    ASSERT_TRUE(window_manager_runs(x));
    std::filesystem::create_directories(kOutput);
    AppProcess app(QUILLOMORE_DESKTOP_PATH, home.path(), kOutput / "quillomore-shortcut.stderr");
    ASSERT_TRUE(app.wait_for_line("quillomore-page: frontend_ready answered", 90s)) << "the page never reported ready";
    EXPECT_FALSE(app.has_line("global shortcut registration failed"));
    // Nothing is due: the window stays hidden until asked for.
    std::this_thread::sleep_for(1s);
    const auto hidden = x.client_of(app.pid());
    EXPECT_TRUE(!hidden || !x.is_viewable(*hidden)) << "the window showed without being asked";

    EXPECT_EQ(std::system("xdotool key ctrl+shift+space"), 0);
    std::optional<Window> panel;
    ASSERT_TRUE(eventually(5s, [&] {
        panel = x.client_of(app.pid());
        return panel && x.is_viewable(*panel);
    })) << "the shortcut did not show the panel";
    EXPECT_TRUE(app.wait_for_line("quillomore-page: toggle-command-palette open", 5s));
    // Shown for input once the page is ready: it takes the pointer and the focus.
    EXPECT_TRUE(eventually(3s, [&] { return !x.input_shape(*panel).empty(); }));
    EXPECT_TRUE(eventually(3s, [&] { return x.active_window() == panel; })) << "the shown panel is not focused";
    // A window's first showing paints its page for the first time, which takes a while here.
    EXPECT_TRUE(eventually(10s, [&] { return x.draws_anything(*panel); })) << "the shown panel never drew its page";
    screenshot("5-panel-from-shortcut");

    // Pressed again while it is shown and focused, it asks the page to toggle the palette.
    EXPECT_EQ(std::system("xdotool key ctrl+shift+space"), 0);
    EXPECT_TRUE(app.wait_for_line("quillomore-page: toggle-command-palette toggle", 5s));

    // An interrupt from the terminal ends it as cleanly as SIGTERM.
    EXPECT_EQ(app.terminate(20s, SIGINT), std::optional<int>(0));
}

}  // namespace
}  // namespace quillomore::testing
