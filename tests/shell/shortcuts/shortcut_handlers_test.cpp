/*
 * Feeds on_main_shortcut a table of main-window states through a parameterised test and compares
 * the recorded lines. The palette event is toggle only when visibility and focus both read true;
 * any other state, including a failing query, shows the window and sends open. Releases record
 * nothing, and the ai shortcut emits toggle-ai-mode on press only.
 */
#include "shell/shortcuts/shortcut_handlers.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/recorded_lines.hpp"
#include "shell/shell_fixture.hpp"

namespace quillomore::shell::shortcuts {
namespace {

using Lines = std::vector<std::string>;
using testing::lines;

struct WindowCase {
    const char* name;
    headless::WindowSnapshot window;
    const char* failing_query;  // nullptr: every query answers
    Lines expected;
};
// Lets googletest print a failing case by its name instead of its raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

const Lines kShowThenOpen = {"ui show_main_window", "event toggle-command-palette \"open\""};

// Takes queries by value and appends rest, building the expected lines without changing the shared
// constants.
Lines with_queries(Lines queries, const Lines& rest) {
    queries.insert(queries.end(), rest.begin(), rest.end());
    return queries;
}

class MainShortcut : public ::testing::TestWithParam<WindowCase> {};

TEST_P(MainShortcut, TogglesOnlyAVisibleFocusedWindow) {
    const WindowCase& c = GetParam();
    testing::HeadlessApp app;
    app.headless.windows.set_main_window(c.window);
    // fail_operation makes the named query or action fail with that text for the rest of the case.
    if (c.failing_query) app.headless.windows.fail_operation(c.failing_query, "no display");
    on_main_shortcut(app.handle(), ShortcutState::Pressed);
    EXPECT_EQ(lines(app.headless.recorder.take()), c.expected);
    on_main_shortcut(app.handle(), ShortcutState::Released);
    EXPECT_TRUE(app.headless.recorder.take().empty());
}

// exists defaults to true, so only the Missing case needs the third argument.
headless::WindowSnapshot window(bool visible, bool focused, bool exists = true) {
    headless::WindowSnapshot w;
    w.exists = exists;
    w.visible = visible;
    w.focused = focused;
    return w;
}

const Lines kBothQueries = {"ui is_main_window_visible", "ui is_main_window_focused"};

// A missing window stops after the visibility query, and a failing show still sends open; the name
// generator turns each case name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    WindowStates, MainShortcut,
    ::testing::Values(
        WindowCase{"VisibleAndFocused", window(true, true), nullptr,
                   with_queries(kBothQueries, {"event toggle-command-palette \"toggle\""})},
        WindowCase{"VisibleNotFocused", window(true, false), nullptr, with_queries(kBothQueries, kShowThenOpen)},
        WindowCase{"Hidden", window(false, false), nullptr, with_queries(kBothQueries, kShowThenOpen)},
        WindowCase{"VisibilityUnreadable", window(true, true), "is_main_window_visible",
                   with_queries(kBothQueries, kShowThenOpen)},
        WindowCase{"FocusUnreadable", window(true, true), "is_main_window_focused",
                   with_queries(kBothQueries, kShowThenOpen)},
        WindowCase{"Missing", window(false, false, false), nullptr,
                   with_queries({"ui is_main_window_visible"}, kShowThenOpen)},
        WindowCase{"ShowingFailsStillOpens", window(false, false), "show_main_window",
                   with_queries(kBothQueries, kShowThenOpen)}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// Showing on the first press also focuses the window, so the second press finds both queries true
// and toggles.
TEST(MainShortcutPress, OpensAHiddenWindowSoTheNextPressToggles) {
    testing::HeadlessApp app;
    on_main_shortcut(app.handle(), ShortcutState::Pressed);
    EXPECT_TRUE(app.headless.windows.main_window().visible);
    EXPECT_TRUE(app.headless.windows.main_window().focused);
    app.headless.recorder.take();
    on_main_shortcut(app.handle(), ShortcutState::Pressed);
    EXPECT_EQ(lines(app.headless.recorder.take()),
              with_queries(kBothQueries, {"event toggle-command-palette \"toggle\""}));
}

TEST(AiToggleShortcut, PressEmitsToggleAiModeAndReleaseNothing) {
    testing::HeadlessApp app;
    on_ai_toggle_shortcut(app.handle(), ShortcutState::Pressed);
    on_ai_toggle_shortcut(app.handle(), ShortcutState::Released);
    EXPECT_EQ(lines(app.headless.recorder.take()), (Lines{"event toggle-ai-mode null"}));
}

}  // namespace
}  // namespace quillomore::shell::shortcuts
