/*
 * Turns one bridge message into exactly one call of `reply`, or hands `reply` on to a hook or the
 * router that must call it. `handle_text` checks the size, then parses strictly; `handle` checks
 * the object shape and `cmd`. Names with the framework prefix go to `handle_framework`; all other
 * names go to the router. A framework call must pass the gate first. Listen and unlisten then go
 * to the subscription hook, and any other allowed key goes to the command hook. The constructor
 * fills in an unset gate or command, but the subscription hook stays empty until
 * `set_event_subscriptions` is called.
 */
#include "shell/bridge/bridge_message_handler.hpp"

#include <string>
#include <utility>

#include "shell/commands/message_limit.hpp"

namespace quillomore::shell {
namespace {

// Builds a failed answer whose value is a JSON string holding the text, with no rendered text.
CommandAnswer refusal(std::string text) { return CommandAnswer{false, json::OrderedJson(std::move(text))}; }

// One shared empty object lets a message without `args` be passed on by reference without making a
// temporary; the function-local static is built once, on first use.
const json::WireJson& no_args() {
    static const json::WireJson kEmpty = json::WireJson::object();
    return kEmpty;
}

}  // namespace

bool is_own_page(std::string_view url) {
    if (!url.starts_with(kPageOrigin)) return false;
    const std::string_view rest = url.substr(kPageOrigin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

Status default_framework_gate(std::string_view key, const json::WireJson&, const CallOrigin& origin) {
    // Any framework key other than listen and unlisten is refused by name here, before the origin
    // is looked at.
    if (key != kEventListen && key != kEventUnlisten) return err("framework call `" + std::string(key) + "` is not permitted");
    // All three must hold: the window labelled "main", its main frame, and a page on the
    // application's own origin.
    if (origin.window_label != kMainWindowLabel || !origin.main_frame || !is_own_page(origin.page_url)) {
        return err("framework call `" + std::string(key) + "` is permitted only to the application's page");
    }
    // An empty Status means the call is allowed.
    return {};
}

BridgeMessageHandler::BridgeMessageHandler(const CommandRouter& router, FrameworkGate gate, FrameworkCommand command)
    : router_(router), gate_(std::move(gate)), command_(std::move(command)) {
    // An empty std::function counts as unset and gets the default gate.
    if (!gate_) gate_ = default_framework_gate;
    if (!command_) {
        command_ = [](std::string_view key, const json::WireJson&, const CallOrigin&, CommandReply reply) {
            // The default command refuses every key it receives, naming only the short prefix of
            // the key.
            reply(refusal("framework call `" + json::short_prefix(key) + "` is not available"));
        };
    }
}

void BridgeMessageHandler::set_event_subscriptions(FrameworkCommand subscriptions) {
    // Replaces any earlier hook; passing an empty function makes listen and unlisten refused
    // again.
    subscriptions_ = std::move(subscriptions);
}

void BridgeMessageHandler::handle_text(std::string_view text, const CallOrigin& origin, CommandReply reply) const {
    // The size is checked before parsing, so an oversized text is never parsed at all.
    if (auto refused = commands::refuse_oversized_message(text.size())) {
        reply(refusal(std::move(*refused)));
        return;
    }
    // A strict parse failure is answered with the parser's own error text appended.
    Result<json::WireJson> parsed = json::parse_strict(text);
    if (!parsed) {
        reply(refusal("message is not JSON: " + parsed.error()));
        return;
    }
    handle(*parsed, origin, std::move(reply));
}

void BridgeMessageHandler::handle(const json::WireJson& message, const CallOrigin& origin, CommandReply reply) const {
    if (!message.is_object()) {
        reply(refusal("message must be a JSON object, found " + json::describe_unexpected(message)));
        return;
    }
    const json::WireJson* name = json::find_member(message, "cmd");
    if (name == nullptr) {
        reply(refusal("message has no `cmd`"));
        return;
    }
    if (!name->is_string()) {
        reply(refusal("`cmd` must be a string, found " + json::describe_unexpected(*name)));
        return;
    }
    const json::WireJson* args = json::find_member(message, "args");
    // Safe to read as a string because `is_string` was checked just above.
    const std::string& key = name->get_ref<const std::string&>();
    // The match includes the colon: "plugin:event|listen" takes the framework path, while a bare
    // "plugin" goes to the router like any other name.
    if (std::string_view(key).starts_with(kFrameworkPrefix)) {
        handle_framework(key, args ? *args : no_args(), origin, std::move(reply));
        return;
    }
    // The program's own commands are never gated.
    router_.dispatch(key, args ? *args : no_args(), std::move(reply));
}

void BridgeMessageHandler::handle_framework(std::string_view key, const json::WireJson& args, const CallOrigin& origin,
                                            CommandReply reply) const {
    // The gate sees every framework key, including those that have no handling.
    if (Status allowed = gate_(key, args, origin); !allowed) {
        reply(refusal(std::move(allowed).error()));
        return;
    }
    // Listen and unlisten are matched only after the gate, so a gate passed to the constructor can
    // still refuse them.
    if (key == kEventListen || key == kEventUnlisten) {
        if (!subscriptions_) {
            reply(refusal("event subscriptions are not available here"));
            return;
        }
        subscriptions_(key, args, origin, std::move(reply));
        return;
    }
    // Any other key the gate allowed goes to the command hook, which by default refuses it.
    command_(key, args, origin, std::move(reply));
}

}  // namespace quillomore::shell
