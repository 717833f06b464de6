/*
 * Exercises ShellDriverLines, whose pass, menu, press and tray handlers each take one wire JSON
 * value and answer ok plus a value, with refusals answered as text. The fixture pins the clock,
 * creates the tray and registers only the main shortcut, then drains the recorder so tests see
 * only their own steps. The driver's task source returns the fixture's tasks vector on every pass,
 * so a test makes a reminder due by assigning to it. add_shell_line_kinds registers the same four
 * handlers into any session type that offers add_line_kind.
 */
#include "platform/headless/shell_driver_lines.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/recorded_lines.hpp"
#include "shell/shell_fixture.hpp"
#include "shell/windows/windows.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::headless {
namespace {

using Lines = std::vector<std::string>;
using testing::lines;

// Only well-formed literal text is passed here, since the parse result is dereferenced directly.
json::WireJson wire(const char* text) { return *json::parse_strict(text); }

class DriverLines : public ::testing::Test {
protected:
    DriverLines() {
        app.clock.set(Instant{1'700'000'000, 0});
        EXPECT_TRUE(driver.set_up_tray().ok());
        // The empty second text leaves the ai shortcut unregistered, which the press test relies
        // on.
        EXPECT_TRUE(shell::windows::register_all_shortcuts(app.handle(), "CmdOrCtrl+Shift+Space", "").ok());
        app.headless.recorder.take();
    }

    testing::ScopedHome home;
    testing::ScopedTimeZone zone{"UTC"};
    testing::HeadlessApp app;
    std::vector<task::TaskItem> tasks;
    // The lambda reads tasks at call time through this; driver is declared after app, so
    // app.handle() is built before it.
    ShellDriverLines driver{app.handle(), app.headless, [this](shell::AppState&) {
                                return std::optional<std::vector<task::TaskItem>>(tasks);
                            }};
};

// Before the frontend is ready a pass asks to be rerun in 500 ms. Once it is ready, an overdue
// task emits due-reminder and stretches the wait to 5000 ms, and only the following pass surfaces
// the overlay, which shows state carried between passes.
TEST_F(DriverLines, PassRunsOneWatcherPassAndKeepsTheLoopStateBetweenLines) {
    DriverAnswer waiting = driver.pass(wire("true"));
    ASSERT_TRUE(waiting.ok);
    EXPECT_EQ(waiting.value.dump(), R"({"next_pass_in_ms":500})");
    app.state.frontend_is_ready = true;
    tasks = {task::TaskItem{}};
    // This is 1000 seconds before the fixed clock.
    tasks[0].due_at = Instant{1'699'999'000, 0};
    EXPECT_EQ(driver.pass(wire("true")).value.dump(), R"({"next_pass_in_ms":5000})");
    EXPECT_EQ(lines(app.headless.recorder.take()).back(), "event due-reminder null");
    driver.pass(wire("true"));
    EXPECT_EQ(lines(app.headless.recorder.take()), (Lines{"ui present_critical_overlay_on_main", "event overlay-surfaced null"}));
}

TEST_F(DriverLines, MenuChoosesOnlyEnabledItemsOfTheShownMenu) {
    EXPECT_TRUE(driver.menu(wire(R"("tray.snooze.30m")")).ok);
    // Index 4 follows show, settings, the separator and the submenu; the resume item is present
    // only while snoozed.
    EXPECT_EQ(app.headless.tray.menu().entries[4].id, "tray.snooze.clear");
    app.headless.recorder.take();
    EXPECT_TRUE(driver.menu(wire(R"("tray.snooze.clear")")).ok);
    EXPECT_EQ(lines(app.headless.recorder.take()).back(), "event notifications-snooze \"\"");

    // Once the snooze is cleared, resume is no longer shown, so choosing it again fails like an
    // unknown id; the version item exists but is disabled.
    const std::vector<std::pair<const char*, const char*>> refused = {
        {R"("tray.snooze.clear")", "the tray menu holds no item `tray.snooze.clear`"},
        {R"("tray.version")", "the tray menu item `tray.version` is disabled"},
        {R"(7)", "`menu` must be a string, found integer `7`"},
    };
    for (const auto& [line, text] : refused) {
        DriverAnswer a = driver.menu(wire(line));
        EXPECT_FALSE(a.ok) << line;
        EXPECT_EQ(a.value, text) << line;
    }
    EXPECT_TRUE(app.headless.recorder.take().empty());
}

TEST_F(DriverLines, MenuQuitAsksTheApplicationToEndWithZero) {
    EXPECT_TRUE(driver.menu(wire(R"("tray.quit")")).ok);
    EXPECT_EQ(app.headless.lifecycle.exit_code(), 0);
}

TEST_F(DriverLines, PressReachesTheRegisteredShortcutOnly) {
    EXPECT_TRUE(driver.press(wire(R"("main")")).ok);
    EXPECT_EQ(lines(app.headless.recorder.take()).back(), "event toggle-command-palette \"open\"");
    DriverAnswer ai = driver.press(wire(R"("ai")"));
    EXPECT_FALSE(ai.ok);
    EXPECT_EQ(ai.value, "no global shortcut is registered for `ai`");
    (void)app.state.ai_toggle_shortcut.with_lock([](std::string& s) { s = "Alt+K"; });
    ASSERT_TRUE(shell::windows::register_all_shortcuts(app.handle(), "CmdOrCtrl+Shift+Space", "Alt+K").ok());
    app.headless.recorder.take();
    EXPECT_TRUE(driver.press(wire(R"("ai")")).ok);
    EXPECT_EQ(lines(app.headless.recorder.take()), (Lines{"event toggle-ai-mode null"}));
    // Shortcut names are matched case-sensitively.
    EXPECT_EQ(driver.press(wire(R"("Main")")).value, "`press` must be \"main\" or \"ai\", found `Main`");
}

TEST_F(DriverLines, TrayAnswersTheShownMenuAndTooltip) {
    DriverAnswer shown = driver.tray(wire("true"));
    ASSERT_TRUE(shown.ok);
    EXPECT_EQ(shown.value.dump(),
              R"({"tooltip":"Quillomore","menu":[)"
              R"({"kind":"item","id":"tray.show","text":"Show Quillomore  Ctrl Shift Space","enabled":true},)"
              R"({"kind":"item","id":"tray.settings","text":"Settings","enabled":true},)"
              R"({"kind":"separator"},)"
              R"({"kind":"submenu","text":"Snooze notifications","enabled":true,"items":[)"
              R"({"kind":"item","id":"tray.snooze.30m","text":"30 minutes","enabled":true},)"
              R"({"kind":"item","id":"tray.snooze.1h","text":"1 hour","enabled":true},)"
              R"({"kind":"item","id":"tray.snooze.2h","text":"2 hours","enabled":true},)"
              R"({"kind":"item","id":"tray.snooze.eod","text":"Rest of the day","enabled":true}]},)"
              R"({"kind":"item","id":"tray.quit","text":"Quit Quillomore","enabled":true},)"
              R"({"kind":"item","id":"tray.version","text":"Version 1.1.2","enabled":false}]})");
    EXPECT_FALSE(driver.tray(wire("false")).ok);
}

// A session of the driver's shape: handlers keyed by their line's distinctive member.
struct FakeSession {
    struct Answer {
        bool ok;
        json::OrderedJson value;
    };
    using Reply = std::function<void(Answer)>;
    using Handler = std::function<void(const json::WireJson&, const json::WireJson&, const Reply&)>;
    // Assigning through the map replaces the handler on a repeated key, so a size of 4 proves four
    // distinct keys.
    void add_line_kind(std::string key, Handler handler) { kinds[std::move(key)] = std::move(handler); }
    std::map<std::string, Handler> kinds;
};

TEST_F(DriverLines, AddsItsFourLineKindsToADriverSession) {
    FakeSession session;
    add_shell_line_kinds<FakeSession::Answer>(session, driver);
    ASSERT_EQ(session.kinds.size(), 4u);
    std::vector<std::string> answers;
    const auto line = wire(R"({"menu": "tray.show"})");
    for (const char* key : {"pass", "menu", "press", "tray"}) {
        ASSERT_TRUE(session.kinds.count(key)) << key;
    }
    // Each handler receives the line's own member, the whole line and a reply. A chosen menu item
    // answers null, and a bad pass value answers its refusal text.
    session.kinds["menu"](line["menu"], line, [&](FakeSession::Answer a) { answers.push_back(a.value.dump()); });
    session.kinds["pass"](wire("1"), line, [&](FakeSession::Answer a) { answers.push_back(a.value.dump()); });
    EXPECT_EQ(answers, (std::vector<std::string>{"null", R"("`pass` must be true, found integer `1`")"}));
}

}  // namespace
}  // namespace quillomore::headless
