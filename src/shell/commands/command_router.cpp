/*
 * Routes a command name to one of a fixed table of 44 entries and answers through `reply`. Each
 * entry's wrapper reads its typed arguments with CommandArgs and calls a command function.
 * `dispatch` finds the entry by exact name and runs it, turns the Outcome into a CommandAnswer
 * with `answer_of`, and catches exceptions as failures that name the command. The single entry
 * with no wrapper, `ai_parse_reminder`, runs its parser on a worker thread and posts the answer
 * back through the UI dispatcher. CommandAnswer produces the transport's envelope as text or as a
 * tree, and uses text the command already wrote where there is some.
 */
#include "shell/commands/command_router.hpp"

#include <array>
#include <exception>
#include <memory>
#include <thread>

#include "core/common/log_line.hpp"
#include "core/common/utf8.hpp"
#include "core/task/task_model.hpp"
#include "shell/commands/command_args.hpp"
#include "shell/commands/core_commands.hpp"
#include "shell/commands/preference_commands.hpp"
#include "shell/commands/shortcut_commands.hpp"
#include "shell/commands/task_commands.hpp"
#include "shell/commands/window_commands.hpp"

namespace quillomore::shell {
namespace {

using Run = Outcome (*)(const AppHandle&, const CommandArgs&);

// A null `run` marks the asynchronous entry, which `dispatch` handles on its own path.
struct Command {
    std::string_view name;
    Run run;
};

// Each wrapper reads its arguments in the command's order and stops at the first bad one.
#define QM_ARG(var, expr)                         \
    auto var = (expr);                            \
    if (!var) return fail(std::move(var).error())

// The size 44 must equal the number of entries listed, and `kNames` copies the same count. Lambdas
// without captures convert to the `Run` function pointer, which lets the table be constexpr.
constexpr std::array<Command, 44> kCommands{{
    {"submit_command",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         // A missing or non-string "input" fails through QM_ARG before the command runs.
         QM_ARG(input, a.text("input"));
         return commands::submit_command(app, *input);
     }},
    {"create_task",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         // The whole "task" value goes to the task reader, and that reader's field errors become
         // the reason text.
         QM_ARG(request, a.record("task", task::read_new_task_request));
         return commands::create_task(app, std::move(request).value());
     }},
    {"create_timed_task",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         QM_ARG(title, a.text("title"));
         // Arguments are read in order, so when both are missing the error names "title".
         QM_ARG(due, a.text("dueAtIso"));
         return commands::create_timed_task(app, *title, *due);
     }},
    {"list_tasks", [](const AppHandle& app, const CommandArgs&) { return commands::list_tasks(app); }},
    {"update_task",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         QM_ARG(id, a.text("id"));
         // "id" is read before "updates", so a bad id is reported even when the updates are also
         // bad.
         QM_ARG(updates, a.record("updates", task::read_update_task_request));
         return commands::update_task(app, *id, std::move(updates).value());
     }},
    {"complete_task",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         QM_ARG(id, a.text("id"));
         return commands::complete_task(app, *id);
     }},
    {"restore_task",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         QM_ARG(id, a.text("id"));
         return commands::restore_task(app, *id);
     }},
    {"snooze_task",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         QM_ARG(id, a.text("id"));
         // "minutes" must satisfy the strict 64-bit integer reader.
         QM_ARG(minutes, a.integer("minutes"));
         return commands::snooze_task(app, *id, *minutes);
     }},
    {"delete_task",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         QM_ARG(id, a.text("id"));
         return commands::delete_task(app, *id);
     }},
    {"clear_completed_tasks", [](const AppHandle& app, const CommandArgs&) { return commands::clear_completed_tasks(app); }},
    {"clear_completed_tasks_range",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         // An absent key or null gives no value, so either bound may be left open.
         QM_ARG(after, a.optional_text("afterIso"));
         QM_ARG(before, a.optional_text("beforeIso"));
         return commands::clear_completed_tasks_range(app, *after, *before);
     }},
    {"purge_old_completed",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         // "days" is read as a strict 64-bit integer and passed on unchecked here.
         QM_ARG(days, a.integer("days"));
         return commands::purge_old_completed(app, *days);
     }},
    {"get_global_shortcut", [](const AppHandle& app, const CommandArgs&) { return commands::get_global_shortcut(app); }},
    {"set_global_shortcut",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         QM_ARG(shortcut, a.text("shortcut"));
         return commands::set_global_shortcut(app, *shortcut);
     }},
    {"get_ai_toggle_shortcut",
     [](const AppHandle& app, const CommandArgs&) { return commands::get_ai_toggle_shortcut(app); }},
    {"set_ai_toggle_shortcut",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         QM_ARG(shortcut, a.text("shortcut"));
         return commands::set_ai_toggle_shortcut(app, *shortcut);
     }},
    {"get_background_transparency",
     [](const AppHandle&, const CommandArgs&) { return commands::get_background_transparency(); }},
    {"set_background_transparency",
     [](const AppHandle&, const CommandArgs& a) -> Outcome {
         // Read as a double by the strict number reader; any range check is left to the command.
         QM_ARG(value, a.number("value"));
         return commands::set_background_transparency(*value);
     }},
    {"get_content_transparency", [](const AppHandle&, const CommandArgs&) { return commands::get_content_transparency(); }},
    {"set_content_transparency",
     [](const AppHandle&, const CommandArgs& a) -> Outcome {
         QM_ARG(value, a.number("value"));
         return commands::set_content_transparency(*value);
     }},
    {"get_veil_transparency", [](const AppHandle&, const CommandArgs&) { return commands::get_veil_transparency(); }},
    {"set_veil_transparency",
     [](const AppHandle&, const CommandArgs& a) -> Outcome {
         QM_ARG(value, a.number("value"));
         return commands::set_veil_transparency(*value);
     }},
    {"get_default_snooze_minutes",
     [](const AppHandle&, const CommandArgs&) { return commands::get_default_snooze_minutes(); }},
    {"set_default_snooze_minutes",
     [](const AppHandle&, const CommandArgs& a) -> Outcome {
         QM_ARG(value, a.integer("value"));
         return commands::set_default_snooze_minutes(*value);
     }},
    {"get_snooze_controls", [](const AppHandle&, const CommandArgs&) { return commands::get_snooze_controls(); }},
    {"set_show_snooze_count",
     [](const AppHandle&, const CommandArgs& a) -> Outcome {
         QM_ARG(value, a.boolean("value"));
         return commands::set_show_snooze_count(*value);
     }},
    {"set_accountability_mode",
     [](const AppHandle&, const CommandArgs& a) -> Outcome {
         QM_ARG(value, a.boolean("value"));
         return commands::set_accountability_mode(*value);
     }},
    {"get_quiet_hours", [](const AppHandle& app, const CommandArgs&) { return commands::get_quiet_hours(app); }},
    {"set_quiet_hours",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         // The rules value is read whole by the quiet-hours reader from core_commands.
         QM_ARG(rules, a.record("rules", commands::read_rules_argument));
         return commands::set_quiet_hours(app, std::move(rules).value());
     }},
    {"minimize_when_idle",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         QM_ARG(force, a.boolean("force"));
         return commands::minimize_when_idle(app, *force);
     }},
    {"frontend_ready", [](const AppHandle& app, const CommandArgs&) { return commands::frontend_ready(app); }},
    {"overlay_ready", [](const AppHandle& app, const CommandArgs&) { return commands::overlay_ready(app); }},
    {"is_running_from_bundle",
     [](const AppHandle& app, const CommandArgs&) { return commands::is_running_from_bundle(app); }},
    {"hide_main_window", [](const AppHandle& app, const CommandArgs&) { return commands::hide_main_window(app); }},
    {"show_main_window", [](const AppHandle& app, const CommandArgs&) { return commands::show_main_window(app); }},
    {"show_main_window_passive",
     [](const AppHandle& app, const CommandArgs&) { return commands::show_main_window_passive(app); }},
    {"show_main_window_critical",
     [](const AppHandle& app, const CommandArgs&) { return commands::show_main_window_critical(app); }},
    {"get_notifications_snooze_until",
     [](const AppHandle& app, const CommandArgs&) { return commands::get_notifications_snooze_until(app); }},
    {"clear_notifications_snooze",
     [](const AppHandle& app, const CommandArgs&) { return commands::clear_notifications_snooze(app); }},
    {"read_clipboard", [](const AppHandle& app, const CommandArgs&) { return commands::read_clipboard(app); }},
    {"write_clipboard",
     [](const AppHandle& app, const CommandArgs& a) -> Outcome {
         QM_ARG(text, a.text("text"));
         return commands::write_clipboard(app, *text);
     }},
    {"get_ai_config", [](const AppHandle&, const CommandArgs&) { return commands::get_ai_config(); }},
    {"set_ai_config",
     [](const AppHandle&, const CommandArgs& a) -> Outcome {
         QM_ARG(config, a.record("config", commands::read_ai_config_argument));
         // The config object is read by the AI config reader before anything is stored.
         return commands::set_ai_config(*config);
     }},
    // Answered asynchronously; see dispatch.
    {"ai_parse_reminder", nullptr},
}};

#undef QM_ARG

// Built at compile time from the table in the same order; `command_names` hands it out as a span.
constexpr std::array<std::string_view, 44> kNames = [] {
    std::array<std::string_view, 44> names{};
    for (std::size_t i = 0; i < kCommands.size(); ++i) names[i] = kCommands[i].name;
    return names;
}();

CommandAnswer answer_of(Outcome outcome) {
    // A failed Outcome keeps its error value, which is a string or an object.
    if (!outcome) return CommandAnswer{false, std::move(outcome).error(), std::nullopt};
    AnswerValue value = std::move(outcome).value();
    if (auto* rendered = std::get_if<RenderedJson>(&value)) {
        // Text the command already wrote is kept as it is, and the tree value is left null.
        return CommandAnswer{true, nullptr, std::move(rendered->text)};
    }
    return CommandAnswer{true, std::get<json::OrderedJson>(std::move(value)), std::nullopt};
}

// Names arrive as raw bytes from the transport; the answer must stay well-formed JSON text.
std::string printable(std::string_view name) {
    // Valid UTF-8 passes through unchanged. Otherwise dumping with `replace` writes U+FFFD for
    // each invalid byte, and parsing that text back yields a valid string, so "ab\xFF" comes back
    // as "ab" followed by U+FFFD.
    if (is_valid_utf8(name)) return std::string(name);
    const std::string quoted =
        json::OrderedJson(std::string(name)).dump(-1, ' ', false, json::OrderedJson::error_handler_t::replace);
    return json::OrderedJson::parse(quoted).get<std::string>();
}

CommandAnswer unexpected_failure(std::string_view name, const char* what) {
    // Gives text such as "command list_tasks failed: " followed by the exception text.
    return CommandAnswer{false, json::OrderedJson("command " + std::string(name) + " failed: " + what)};
}

}  // namespace

std::string CommandAnswer::value_text() const {
    // Rendered text is returned exactly as written, without any reparse.
    if (rendered) return *rendered;
    // `replace` keeps invalid UTF-8 in string values from throwing during the dump.
    return json::with_shortest_exponents(value.dump(-1, ' ', false, json::OrderedJson::error_handler_t::replace));
}

std::string CommandAnswer::envelope_text() const {
    // The value text is spliced in without checking, so rendered text must already be valid
    // compact JSON.
    std::string out = ok ? "{\"ok\":" : "{\"err\":";
    out += value_text();
    out += '}';
    return out;
}

json::OrderedJson CommandAnswer::envelope() const {
    json::OrderedJson out = json::OrderedJson::object();
    // Rendered text is parsed back, so the tree holds the same value that `envelope_text` sends.
    out[ok ? "ok" : "err"] = rendered ? json::OrderedJson::parse(*rendered) : value;
    return out;
}

// Production uses the real blocking AI parse as the parser.
CommandRouter::CommandRouter(AppHandle app) : CommandRouter(app, commands::ai_parse_reminder) {}

CommandRouter::CommandRouter(AppHandle app, AiParser ai_parser) : app_(app), ai_parser_(std::move(ai_parser)) {}

std::span<const std::string_view> CommandRouter::command_names() { return kNames; }

void CommandRouter::dispatch(std::string_view name, const json::WireJson& args, CommandReply reply) const {
    const Command* command = nullptr;
    // A linear, byte-for-byte scan of the table that runs to the end; a name listed twice would
    // resolve to its last entry.
    for (const Command& c : kCommands) {
        if (c.name == name) command = &c;
    }
    if (command == nullptr) {
        // The caller's name is shortened and then made printable, so an answer like "Command foo
        // not found" stays valid JSON text.
        reply(CommandAnswer{false, json::OrderedJson("Command " + printable(json::short_prefix(name)) + " not found")});
        return;
    }
    // The reader is given the table's name, not the caller's string_view, so its error texts point
    // into static storage.
    const CommandArgs reader(command->name, args);

    if (command->run == nullptr) {
        // "text" is checked before any work is started, and an error here is answered at once.
        auto text = reader.text("text");
        if (!text) {
            reply(CommandAnswer{false, json::OrderedJson(std::move(text).error())});
            return;
        }
        // The answer can only come back through the UI thread; one that takes no work now is
        // answered at once, here, instead of leaving the caller waiting for an answer that a
        // worker could not hand over.
        if (Status ready = app_.platform.ui.post([] {}); !ready) {
            log_line("the AI request was not started, the UI thread takes no work: " + ready.error());
            // The failure value is an object with "message", matching the object the AI parse
            // gives on failure, not a plain string.
            json::OrderedJson failure = json::OrderedJson::object();
            failure["message"] = "AI request could not be started";
            reply(CommandAnswer{false, std::move(failure)});
            return;
        }
        // The worker owns its copies; the answer reaches the page through the UI thread, once.
        auto shared_reply = std::make_shared<CommandReply>(std::move(reply));
        // The worker gets copies of the app handle, parser and input, so it holds no references
        // into the router.
        AppHandle app = app_;
        AiParser parser = ai_parser_;
        std::string input = std::move(text).value();
        auto deliver = [app, shared_reply](CommandAnswer answer) {
            // Boxing the answer in a shared pointer keeps the posted lambda copyable, as
            // std::function requires, while the answer is still moved into the reply only once.
            auto hand = std::make_shared<CommandAnswer>(std::move(answer));
            Status posted = app.platform.ui.post([shared_reply, hand] { (*shared_reply)(std::move(*hand)); });
            // Never answered from the worker: the caller's reply belongs to the UI thread.
            if (!posted) log_line("the AI parse answer could not be handed to the UI thread: " + posted.error());
        };
        // Every capture is by value, so the worker can outlive this call of `dispatch`.
        const bool started = workers_.start([parser, input, deliver] {
            CommandAnswer answer;
            try {
                // Exceptions thrown by the parser are turned into failed answers on the worker,
                // before delivery.
                answer = answer_of(parser(input));
            } catch (const std::exception& e) {
                answer = unexpected_failure("ai_parse_reminder", e.what());
            } catch (...) {
                answer = unexpected_failure("ai_parse_reminder", "unknown failure");
            }
            deliver(std::move(answer));
        });
        // If the workers refuse to start, for example after `stop_workers`, the reply is called
        // here before `dispatch` returns.
        if (!started) {
            json::OrderedJson failure = json::OrderedJson::object();
            failure["message"] = "AI request could not be started";
            (*shared_reply)(CommandAnswer{false, std::move(failure)});
        }
        return;
    }

    CommandAnswer answer;
    try {
        // Exceptions from argument reading and from the command itself are both caught here.
        answer = answer_of(command->run(app_, reader));
    } catch (const std::exception& e) {
        answer = unexpected_failure(command->name, e.what());
    } catch (...) {
        answer = unexpected_failure(command->name, "unknown failure");
    }
    // `reply` is called outside the try block, so an exception thrown by the reply itself is not
    // turned into an answer.
    reply(std::move(answer));
}

}  // namespace quillomore::shell
