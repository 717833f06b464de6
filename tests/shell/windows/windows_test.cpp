/*
 * Tests window and shortcut helpers against the headless platform. They cover how page readiness
 * controls mouse passthrough, how hiding and presenting keep the interactive-overlay flag, what
 * failing operations leave behind, and how registered shortcuts dispatch. `names` turns recorded
 * entries into "event x" / "ui x" strings for comparison.
 */
#include "shell/windows/windows.hpp"

#include <gtest/gtest.h>

#include "shell/shortcuts/shortcut_handlers.hpp"
#include "shell/shell_fixture.hpp"

namespace quillomore::shell {
namespace {

using headless::Recorded;
using testing::HeadlessApp;

std::vector<std::string> names(const std::vector<Recorded>& log) {
    std::vector<std::string> out;
    for (const Recorded& r : log) out.push_back((r.kind == Recorded::Kind::Event ? "event " : "ui ") + r.name);
    return out;
}

// Before the page is ready, showing makes the window key but keeps it ignoring the mouse. Once the
// page is ready, a second show takes the mouse.
TEST(Windows, ShowTakesTheMouseOnlyOnceThePageIsReady) {
    HeadlessApp app;
    ASSERT_TRUE(windows::show_main_window(app.handle()).ok());
    EXPECT_TRUE(app.headless.windows.main_window().ignore_mouse);
    EXPECT_TRUE(app.headless.windows.main_window().key);
    app.state.frontend_is_ready = true;
    ASSERT_TRUE(windows::show_main_window(app.handle()).ok());
    EXPECT_FALSE(app.headless.windows.main_window().ignore_mouse);
}

// While the overlay is interactive, presenting records no "overlay-surfaced". Hiding clears the
// flag, so the next presentation emits it again.
TEST(Windows, HidingClearsTheInteractiveOverlaySoTheNextPresentationSurfacesAgain) {
    HeadlessApp app;
    auto h = app.handle();
    ASSERT_TRUE(windows::present_critical_overlay_on_main(h).ok());
    ASSERT_TRUE(*windows::mark_overlay_ready(h));
    app.state.overlay_interactive = true;
    app.headless.recorder.take();
    ASSERT_TRUE(windows::present_critical_overlay_on_main(h).ok());
    EXPECT_EQ(names(app.headless.recorder.take()), (std::vector<std::string>{"ui present_critical_overlay_on_main"}));
    ASSERT_TRUE(windows::hide_main_window(h).ok());
    EXPECT_FALSE(app.state.overlay_interactive);
    app.headless.recorder.take();
    ASSERT_TRUE(windows::present_critical_overlay(h).ok());
    EXPECT_EQ(names(app.headless.recorder.take()),
              (std::vector<std::string>{"ui present_critical_overlay_on_main", "event overlay-surfaced"}));
}

// A failing hide returns its error and leaves the flag set. Restoring the ambient level without a
// main window fails but still clears the flag.
TEST(Windows, AFailingHideLeavesTheFlagAlone) {
    HeadlessApp app;
    app.state.overlay_interactive = true;
    app.headless.windows.fail_operation("hide_main_window", "no display");
    auto hidden = windows::hide_main_window(app.handle());
    ASSERT_FALSE(hidden.ok());
    EXPECT_EQ(hidden.error().display(), "GTK error: no display");
    EXPECT_TRUE(app.state.overlay_interactive);
    app.headless.windows.remove_main_window();
    EXPECT_EQ(windows::restore_ambient_panel_level(app.handle()).error().display(), "main window is not available");
    EXPECT_FALSE(app.state.overlay_interactive);
}

// An empty AI shortcut is skipped. An invalid one fails while the main shortcut stays registered.
// An empty main shortcut fails and leaves nothing registered.
TEST(Windows, RegistersTheMainShortcutAndTheAiToggleOnlyWhenSet) {
    HeadlessApp app;
    auto h = app.handle();
    ASSERT_TRUE(windows::register_all_shortcuts(h, "CmdOrCtrl+Shift+Space", "").ok());
    EXPECT_EQ(app.headless.shortcuts.registered(), (std::vector<std::string>{"CmdOrCtrl+Shift+Space"}));
    auto refused = windows::register_all_shortcuts(h, "CmdOrCtrl+Shift+Space", "Ctrl+Nope");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().display(), "global shortcut error: unknown key `Nope` in shortcut `Ctrl+Nope`");
    EXPECT_EQ(app.headless.shortcuts.registered(), (std::vector<std::string>{"CmdOrCtrl+Shift+Space"}));
    ASSERT_FALSE(windows::register_all_shortcuts(h, "", "Alt+K").ok());
    EXPECT_TRUE(app.headless.shortcuts.registered().empty());
}

// The first press finds the window neither visible nor focused, so it shows the window and opens
// the palette. The second press, with the window visible and focused, records three entries, the
// last with payload "toggle". The AI shortcut matches regardless of case and emits
// "toggle-ai-mode" with a null payload.
TEST(Windows, MainShortcutTogglesAVisibleFocusedWindowAndOpensOtherwise) {
    HeadlessApp app;
    auto h = app.handle();
    ASSERT_TRUE(windows::register_all_shortcuts(h, "CmdOrCtrl+Shift+Space", "Alt+K").ok());
    app.headless.recorder.take();
    ASSERT_TRUE(app.headless.shortcuts.press("CmdOrCtrl+Shift+Space"));
    EXPECT_EQ(names(app.headless.recorder.take()),
              (std::vector<std::string>{"ui is_main_window_visible", "ui is_main_window_focused", "ui show_main_window",
                                        "event toggle-command-palette"}));
    ASSERT_TRUE(app.headless.shortcuts.press("CmdOrCtrl+Shift+Space"));
    auto log = app.headless.recorder.take();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].payload, "toggle");
    ASSERT_TRUE(app.headless.shortcuts.press("alt+k"));
    log = app.headless.recorder.take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].name, "toggle-ai-mode");
    EXPECT_TRUE(log[0].payload.is_null());
}

}  // namespace
}  // namespace quillomore::shell
