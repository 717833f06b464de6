#pragma once
// The shell's own line kinds of the quillomore-bridge driver, beyond command calls:
//   {"pass": true}      one watcher pass now, with the application's clock, without sleeping
//   {"menu": "<id>"}    the user chooses that item of the tray menu as it is shown now
//   {"press": "main"}   the user presses the main (or "ai": the AI-toggle) global shortcut
//   {"tray": true}      the tray's current menu and tooltip
// Each answers one value or one error text; the events and platform calls a line causes are
// in the recorder, as for a command.

#include <utility>

#include "core/common/strict_json.hpp"
#include "platform/headless/headless_platform.hpp"
#include "shell/app_handle.hpp"
#include "shell/watcher/due_watcher.hpp"

namespace quillomore::headless {

struct DriverAnswer {
    bool ok = true;
    json::OrderedJson value;
};

class ShellDriverLines {
public:
    ShellDriverLines(shell::AppHandle app, HeadlessPlatform& platform, shell::watcher::TaskLister lister);

    // The start-up steps these lines rely on: the tray icon with its menu and first tooltip.
    // Fails with the tray's text.
    Status set_up_tray();

    // Answers {"next_pass_in_ms": N}: how long the running watcher would sleep now.
    DriverAnswer pass(const json::WireJson& value);
    // Only an enabled item of the current menu can be chosen, as on a real tray. Answers null.
    DriverAnswer menu(const json::WireJson& value);
    // Answers null; an error when no shortcut is registered for that name.
    DriverAnswer press(const json::WireJson& value);
    // Answers {"tooltip": T, "menu": [entries]}; an entry is {"kind": "item", "id", "text",
    // "enabled"}, {"kind": "separator"} or {"kind": "submenu", "text", "enabled", "items"}.
    DriverAnswer tray(const json::WireJson& value);

private:
    shell::AppHandle app_;
    HeadlessPlatform& platform_;
    shell::watcher::TaskLister lister_;
    shell::watcher::WatcherLoopState loop_;
};

// The menu model as the `tray` line shows it.
json::OrderedJson menu_to_json(const shell::MenuModel& menu);

// Adds the four line kinds to a driver session whose `add_line_kind(key, handler)` calls
// handler(value, line, reply) and whose reply takes an `Answer{ok, value}`.
template <class Answer, class Session>
void add_shell_line_kinds(Session& session, ShellDriverLines& lines) {
    using Line = DriverAnswer (ShellDriverLines::*)(const json::WireJson&);
    const std::pair<const char*, Line> kinds[] = {{"pass", &ShellDriverLines::pass},
                                                  {"menu", &ShellDriverLines::menu},
                                                  {"press", &ShellDriverLines::press},
                                                  {"tray", &ShellDriverLines::tray}};
    for (const auto& kind : kinds) {
        const Line line = kind.second;  // a plain variable: clang 14 cannot capture bindings
        session.add_line_kind(kind.first, [&lines, line](const json::WireJson& value, const json::WireJson&,
                                                  const auto& reply) {
            DriverAnswer answer = (lines.*line)(value);
            reply(Answer{answer.ok, std::move(answer.value)});
        });
    }
}

}  // namespace quillomore::headless
