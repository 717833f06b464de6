#pragma once
// One conversation of the headless bridge driver: each input line is answered by the lines it
// caused (events and platform calls, in order) and then exactly one answer line.
//
// Line kinds are keyed by their one distinctive member ("cmd" for a command call); further
// kinds are added with `add_line_kind`.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/strict_json.hpp"
#include "platform/headless/headless_platform.hpp"
#include "shell/app_handle.hpp"
#include "shell/bridge/bridge_message_handler.hpp"
#include "shell/commands/command_router.hpp"

namespace quillomore::bridge {

class BridgeSession {
public:
    // Handles the line whose distinctive member holds `value` (the whole line is `line`) and
    // calls `reply` once.
    using LineHandler = std::function<void(const json::WireJson& value, const json::WireJson& line,
                                           const shell::CommandReply& reply)>;

    // Command lines go to `bridge` as calls of the application's page.
    BridgeSession(headless::HeadlessPlatform& platform, const shell::BridgeMessageHandler& bridge);

    void add_line_kind(std::string key, LineHandler handler);

    // The output lines for one input line, each compact JSON without a line end.
    std::vector<std::string> handle_line(std::string_view line);

    // Set once the application was asked to end (its exit code).
    std::optional<int> exit_requested() const { return platform_.lifecycle.exit_code(); }

private:
    shell::CommandAnswer answer_line(std::string_view line);

    headless::HeadlessPlatform& platform_;
    const shell::BridgeMessageHandler& bridge_;
    std::map<std::string, LineHandler, std::less<>> kinds_;
};

// Compact JSON that never throws: invalid UTF-8 is replaced.
std::string compact(const json::OrderedJson& value);

}  // namespace quillomore::bridge
