/*
 * Feeds text lines to the bridge message handler as the application's page would. `answer_line`
 * checks the size, parses the line as a strict JSON object and finds exactly one registered kind
 * among its members. It then calls that kind's handler and runs the UI queue until an answer
 * arrives or the wait runs out. `handle_line` returns the recorded events and UI calls as compact
 * JSON lines, with the answer's envelope last.
 */
#include "bridge_session.hpp"

#include <chrono>
#include <memory>

#include "shell/commands/message_limit.hpp"

namespace quillomore::bridge {
namespace {

// Longer than any command's own limit (the AI parse answers within 20 s), so a missing
// answer shows as an error line instead of a hang.
constexpr std::chrono::seconds kAnswerWait{30};

// A failed answer whose payload is the message text.
shell::CommandAnswer error_line(std::string text) { return shell::CommandAnswer{false, json::OrderedJson(std::move(text))}; }

}  // namespace

// Dumps on one line without forcing ASCII, replacing invalid UTF-8 instead of throwing.
std::string compact(const json::OrderedJson& value) {
    return json::with_shortest_exponents(value.dump(-1, ' ', false, json::OrderedJson::error_handler_t::replace));
}

BridgeSession::BridgeSession(headless::HeadlessPlatform& platform, const shell::BridgeMessageHandler& bridge)
    : platform_(platform), bridge_(bridge) {
    // The driver stands in for the application's own page in window "main".
    add_line_kind("cmd", [this](const json::WireJson&, const json::WireJson& line, const shell::CommandReply& reply) {
        static const shell::CallOrigin kPage{std::string(shell::kMainWindowLabel), true,
                                             std::string(shell::kPageOrigin) + "/index.html"};
        bridge_.handle(line, kPage, reply);
    });
}

// Registering a key again replaces its handler.
void BridgeSession::add_line_kind(std::string key, LineHandler handler) { kinds_[std::move(key)] = std::move(handler); }

shell::CommandAnswer BridgeSession::answer_line(std::string_view text) {
    // The size is checked before parsing, so oversized text is never parsed.
    if (auto refused = shell::commands::refuse_oversized_message(text.size())) return error_line(std::move(*refused));
    Result<json::WireJson> parsed = json::parse_strict(text);
    if (!parsed) return error_line("line is not JSON: " + parsed.error());
    const json::WireJson& line = *parsed;
    if (!line.is_object()) return error_line("line must be a JSON object, found " + json::describe_unexpected(line));

    const LineHandler* handler = nullptr;
    const json::WireJson* value = nullptr;
    // Members that name no kind are ignored. A second member that names a kind is refused, so each
    // line dispatches to exactly one handler.
    for (const auto& [key, member] : line.items()) {
        auto it = kinds_.find(key);
        if (it == kinds_.end()) continue;
        if (handler != nullptr) return error_line("line must hold only one of its kinds, found a second: `" + json::short_prefix(key) + "`");
        handler = &it->second;
        value = &member;
    }
    // Lists the known kinds in the map's key order, for example "`cmd`".
    if (handler == nullptr) {
        std::string known;
        for (const auto& [key, h] : kinds_) known += (known.empty() ? "`" : ", `") + key + "`";
        return error_line("line holds none of " + known);
    }

    // Shared so the reply callback can be kept and called after this call's scope. Only the first
    // answer is kept and later ones are dropped.
    auto answer = std::make_shared<std::optional<shell::CommandAnswer>>();
    (*handler)(*value, line, [answer](shell::CommandAnswer a) {
        if (!answer->has_value()) *answer = std::move(a);
    });
    // Work handed to the UI thread during the call belongs to it; an answer that comes later
    // (the AI parse) arrives through that same queue.
    platform_.ui.run_until([&] { return answer->has_value(); }, kAnswerWait);
    // Runs the queued work left over after the answer, so its records are taken together with this
    // line's.
    platform_.ui.drain();
    if (!answer->has_value()) return error_line("no answer within 30 seconds");
    return std::move(**answer);
}

// Records from the whole handling of the line come first, in recorded order, followed by the
// answer envelope.
std::vector<std::string> BridgeSession::handle_line(std::string_view line) {
    shell::CommandAnswer answer = answer_line(line);
    std::vector<std::string> out;
    for (const headless::Recorded& r : platform_.recorder.take()) {
        json::OrderedJson entry = json::OrderedJson::object();
        if (r.kind == headless::Recorded::Kind::Event) {
            entry["event"] = r.name;
            entry["payload"] = r.payload;
        } else {
            entry["ui"] = r.name;
        }
        out.push_back(compact(entry));
    }
    out.push_back(answer.envelope_text());
    return out;
}

}  // namespace quillomore::bridge
