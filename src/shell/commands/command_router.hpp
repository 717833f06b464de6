#pragma once
// The command bridge's native end: matches a command name (byte for byte) against the 44
// commands, reads its arguments by key in the command's order, runs it and answers exactly
// once with the result's JSON or the error value.
//
// Every command answers before `dispatch` returns, except `ai_parse_reminder`: its provider
// exchange runs on a worker thread and the answer is handed back through the UI dispatcher
// (within the command's 20-second limit), so the UI thread is never held while it waits.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/common/strict_json.hpp"
#include "shell/app_handle.hpp"
#include "shell/commands/command_outcome.hpp"
#include "shell/threads/worker_threads.hpp"

namespace quillomore::shell {

struct CommandAnswer {
    CommandAnswer() = default;
    CommandAnswer(bool is_ok, json::OrderedJson answer_value, std::optional<std::string> rendered_value = std::nullopt)
        : ok(is_ok), value(std::move(answer_value)), rendered(std::move(rendered_value)) {}

    bool ok = true;
    json::OrderedJson value;              // the value, unless the command wrote it as text
    std::optional<std::string> rendered;  // the value as compact JSON text

    // The value as compact JSON text.
    std::string value_text() const;
    // {"ok":value} or {"err":value}, compact: what the transport sends.
    std::string envelope_text() const;
    // The same as a tree, for readers that look inside the answer.
    json::OrderedJson envelope() const;
};

using CommandReply = std::function<void(CommandAnswer)>;

// The AI parse, blocking: answers the AiParseResponse object or the AiFailure object within
// its own time limit. Runs on a worker thread.
using AiParser = std::function<Outcome(const std::string& text)>;

class CommandRouter {
public:
    explicit CommandRouter(AppHandle app);
    // Tests replace the AI parse to control its answer and timing.
    CommandRouter(AppHandle app, AiParser ai_parser);

    // `reply` is called exactly once, on the UI thread.
    void dispatch(std::string_view name, const json::WireJson& args, CommandReply reply) const;

    // The command names in the order the router declares them.
    static std::span<const std::string_view> command_names();

    // Waits for every AI worker to end and starts no new one (an AI parse then answers that
    // it could not be started). The destructor does the same.
    void stop_workers() const { workers_.stop_and_join(); }
    // AI parses still running, a late one whose answer will be dropped included.
    std::size_t ai_parses_running() const { return workers_.running(); }

private:
    AppHandle app_;
    AiParser ai_parser_;
    mutable WorkerThreads workers_;
};

}  // namespace quillomore::shell
