#pragma once
// One bridge message in, one answer out: {"cmd": NAME, "args": {...}} goes to the command
// router, or, for a name starting with "plugin:", through the framework hooks; the answer is
// the router's {"ok": value} / {"err": value}. The web view and the headless driver both hand
// their messages here, so they answer alike.

#include <functional>
#include <string_view>

#include "core/common/result.hpp"
#include "core/common/strict_json.hpp"
#include "shell/bridge/call_origin.hpp"
#include "shell/commands/command_router.hpp"

namespace quillomore::shell {

inline constexpr std::string_view kFrameworkPrefix = "plugin:";
inline constexpr std::string_view kEventListen = "plugin:event|listen";
inline constexpr std::string_view kEventUnlisten = "plugin:event|unlisten";
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kPageScheme = "quillomore";
inline constexpr std::string_view kPageOrigin = "quillomore://localhost";

// Refuses a framework call before it runs (permission table); ok = allowed.
using FrameworkGate = std::function<Status(std::string_view key, const json::WireJson& args, const CallOrigin& origin)>;
// Runs an allowed framework call other than plugin:event|listen / plugin:event|unlisten
// (which the web view bridge handles itself); calls `reply` exactly once, on the UI thread.
using FrameworkCommand = std::function<void(std::string_view key, const json::WireJson& args, const CallOrigin& origin, CommandReply reply)>;

// True for a page address on the application's own scheme and host.
bool is_own_page(std::string_view url);

// Allows only plugin:event|listen and plugin:event|unlisten, and only from the main frame of
// window "main" showing our own page.
Status default_framework_gate(std::string_view key, const json::WireJson& args, const CallOrigin& origin);

class BridgeMessageHandler {
public:
    // Unset hooks take the defaults: the gate above, and a command that refuses.
    BridgeMessageHandler(const CommandRouter& router, FrameworkGate gate = {}, FrameworkCommand command = {});

    // The transport's own handling of plugin:event|listen and plugin:event|unlisten; without
    // it they are refused.
    void set_event_subscriptions(FrameworkCommand subscriptions);

    // Message text as the page sends it; an unreadable message is answered with an error.
    void handle_text(std::string_view text, const CallOrigin& origin, CommandReply reply) const;
    // A parsed message: `cmd` a string, `args` anything (missing: an empty object).
    void handle(const json::WireJson& message, const CallOrigin& origin, CommandReply reply) const;

private:
    void handle_framework(std::string_view key, const json::WireJson& args, const CallOrigin& origin,
                          CommandReply reply) const;

    const CommandRouter& router_;
    FrameworkGate gate_;
    FrameworkCommand command_;
    FrameworkCommand subscriptions_;
};

}  // namespace quillomore::shell
