/*
 * Checks how the command router reads arguments and reports refusals, using the RouterTest
 * fixture's call, ok and error helpers. The covered ground is the exact error texts, the lenient
 * reading rules, the table of 44 command names, and the key order of answers. It also covers the
 * AI parse path, which answers through the UI thread and once only, even when a lock is poisoned
 * or the provider throws. Tests that need control over the provider replace the fixture's ai
 * function before dispatching.
 */
#include <atomic>
#include <set>
#include <thread>

#include "shell/router_fixture.hpp"

namespace quillomore::testing {
namespace {

// One refused call: the command name, the raw argument text, and the exact error string expected
// as the answer value.
struct Refused {
    const char* command;
    const char* args;
    const char* error;
};

// Argument errors read "invalid args `KEY` for command `CMD`: REASON". A float for an integer and
// 2^63 for an i64 are refused, and non-object arguments such as "[]" count as a missing key.
// Command names must match exactly: case, a trailing space and the empty name all give "not
// found".
TEST_F(RouterTest, RefusesBadArgumentsWithTheBridgeErrorText) {
    const Refused cases[] = {
        {"snooze_task", R"({"id":"x","minutes":5.5})",
         "invalid args `minutes` for command `snooze_task`: invalid type: floating point `5.5`, expected i64"},
        {"update_task", R"({"id":"x"})",
         "invalid args `updates` for command `update_task`: command update_task missing required key updates"},
        {"clear_completed_tasks_range", R"({"afterIso":5})",
         "invalid args `afterIso` for command `clear_completed_tasks_range`: invalid type: integer `5`, expected a string"},
        {"purge_old_completed", R"({"days":9223372036854775808})",
         "invalid args `days` for command `purge_old_completed`: invalid value: integer `9223372036854775808`, expected i64"},
        {"complete_task", R"({"id":null})",
         "invalid args `id` for command `complete_task`: invalid type: null, expected a string"},
        {"set_show_snooze_count", R"({"value":"true"})",
         "invalid args `value` for command `set_show_snooze_count`: invalid type: string \"true\", expected a boolean"},
        {"set_veil_transparency", R"({"value":"0.5"})",
         "invalid args `value` for command `set_veil_transparency`: invalid type: string \"0.5\", expected f64"},
        // The first argument in the command's order is reported, whatever the object's order.
        {"create_timed_task", R"({"dueAtIso":3})",
         "invalid args `title` for command `create_timed_task`: command create_timed_task missing required key title"},
        {"write_clipboard", "[]",
         "invalid args `text` for command `write_clipboard`: command write_clipboard missing required key text"},
        {"ai_parse_reminder", R"({"text":1})",
         "invalid args `text` for command `ai_parse_reminder`: invalid type: integer `1`, expected a string"},
        {"create_task", R"({"task":{"title":"x","kind":"note"}})",
         "invalid args `task` for command `create_task`: unknown variant `note`, expected `Reminder` or `Note`"},
        {"List_tasks", "{}", "Command List_tasks not found"},
        {"list_tasks ", "{}", "Command list_tasks  not found"},
        {"", "{}", "Command  not found"},
    };
    for (const Refused& c : cases) {
        shell::CommandAnswer a = call(c.command, c.args);
        EXPECT_FALSE(a.ok) << c.command;
        // The error is compared as a JSON string value, not as dumped text.
        EXPECT_EQ(a.value, json::OrderedJson(c.error)) << c.command << " " << c.args;
    }
    // The task list is still empty after every refusal above.
    EXPECT_EQ(ok("list_tasks"), "[]") << "no refused call may change anything";
}

// An integer 1 is read as a number and clamped to 0.8. With the key given twice, 30 wins over 3.
TEST_F(RouterTest, ReadsArgumentsByTheirRules) {
    // An integer where a number is wanted, extra keys, a key given twice (the last one counts).
    EXPECT_EQ(ok("set_content_transparency", R"({"value":1,"unused":[1,2]})"), "0.8");
    EXPECT_EQ(ok("set_default_snooze_minutes", R"({"value":3,"value":30})"), "30");
    // The optional bounds: missing, null and the empty text are all open.
    EXPECT_EQ(ok("clear_completed_tasks_range", R"({})"), "0");
    EXPECT_EQ(ok("clear_completed_tasks_range", R"({"afterIso":null,"beforeIso":""})"), "0");
    // A record in its array form: the request's fields in declared order.
    shell::CommandAnswer note = call("create_task", R"({"task":["a note",null,null,"Note",null,null,null,null,null,null]})");
    ASSERT_TRUE(note.ok) << note.value.dump();
    EXPECT_EQ(note.value["kind"], "Note");
    EXPECT_EQ(note.value["title"], "a note");
}

// The names are checked for count, uniqueness and their first and last entries. Then each command
// gets four argument shapes: an empty object, null, an array, and an object with common keys of
// mixed types.
TEST_F(RouterTest, DeclaresEachOfThe44CommandsOnceAndAnswersEveryCallOnce) {
    const auto names = shell::CommandRouter::command_names();
    ASSERT_EQ(names.size(), 44u);
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), 44u);
    EXPECT_EQ(names.front(), "submit_command");
    EXPECT_EQ(names.back(), "ai_parse_reminder");
    for (std::string_view name : names) {
        for (const char* args : {"{}", "null", "[1]", R"({"id":"x","text":"t","value":0})"}) {
            (void)call(std::string(name), args);  // the fixture checks for exactly one answer
        }
    }
}

// Keys follow the record's declared order, not alphabetical order. The title keeps its spaces, and
// the due time is moved to UTC with its milliseconds kept: 14:00:00.250+02:00 becomes
// 12:00:00.250Z. A default answer wraps as ok null, and a failed one wraps under err.
TEST_F(RouterTest, AnswersKeepTheirTypesKeyOrder) {
    EXPECT_EQ(ok("get_snooze_controls"), R"({"showSnoozeCount":false,"accountabilityMode":false})");
    shell::CommandAnswer created =
        call("create_timed_task", R"({"title":"  Pay rent ","dueAtIso":"2026-03-10T14:00:00.250+02:00"})");
    ASSERT_TRUE(created.ok);
    std::vector<std::string> keys;
    for (const auto& [key, value] : created.value.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "kind", "title", "note", "due_at", "started_at", "acknowledged_at",
                                              "last_nudged_at", "external_id", "calendar_color", "reminder_list_uid",
                                              "workspace_name", "repo_hint", "escalation", "created_at",
                                              "snooze_count_today", "snooze_count_date"}));
    EXPECT_EQ(created.value["title"], "  Pay rent ");
    EXPECT_EQ(created.value["due_at"], "2026-03-10T12:00:00.250Z");
    EXPECT_EQ(shell::CommandAnswer{}.envelope().dump(), R"({"ok":null})");
    EXPECT_EQ((shell::CommandAnswer{false, "x"}).envelope().dump(), R"({"err":"x"})");
}

TEST_F(RouterTest, TheAiParseAnswersLaterThroughTheUiThreadAndOnce) {
    std::atomic<bool> release{false};
    // The stub spins until release is set, so the provider is still busy while the checks below
    // run.
    ai = [&](const std::string& text) -> shell::Outcome {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        json::OrderedJson failure = json::OrderedJson::object();
        failure["message"] = "no provider for " + text;
        return err(std::move(failure));
    };
    auto replies = std::make_shared<ReplyLog>();
    router->dispatch("ai_parse_reminder", *json::parse_strict(R"({"text":"call mum"})"), recording_reply(replies));
    EXPECT_EQ(replies->count(), 0u) << "the UI thread is not held while the provider works";
    EXPECT_EQ(ok("get_global_shortcut"), R"("CmdOrCtrl+Shift+Space")") << "other calls are answered meanwhile";
    release = true;
    // Once released, the UI thread is run until the reply is posted, with 5 seconds allowed.
    ASSERT_TRUE(headless.ui.run_until([replies] { return replies->count() > 0; }, std::chrono::seconds(5)));
    // Running the queued jobs to the end lets a second reply, if one were posted, show up in the
    // count.
    headless.ui.drain();
    EXPECT_EQ(replies->count(), 1u);
    const shell::CommandAnswer answer = replies->first();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value.dump(), R"({"message":"no provider for call mum"})");
}

// A section that throws inside with_lock leaves that lock poisoned. Each command that takes the
// task service then answers the same fixed text and emits no event.
TEST_F(RouterTest, PoisonedLocksAnswerTheirFixedTexts) {
    EXPECT_THROW((void)state->task_service.with_lock([](auto&) { throw std::runtime_error("crash"); }), std::runtime_error);
    for (const char* name : {"list_tasks", "clear_completed_tasks"}) EXPECT_EQ(error(name), "Task service lock poisoned");
    EXPECT_EQ(error("complete_task", R"({"id":"x"})"), "Task service lock poisoned");
    EXPECT_EQ(error("minimize_when_idle", R"({"force":true})"), "Task service lock poisoned");
    EXPECT_EQ(error("create_timed_task", R"({"title":"x","dueAtIso":"2026-01-01T00:00:00Z"})"),
              "Task service lock poisoned");
    EXPECT_TRUE(events().empty());

    EXPECT_THROW((void)state->global_shortcut.with_lock([](auto&) { throw std::runtime_error("crash"); }),
                 std::runtime_error);
    EXPECT_EQ(error("get_global_shortcut"), "Shortcut lock poisoned");
    // Setting the AI toggle goes through the shortcut lock too, while reading it does not, so the
    // read still answers "".
    EXPECT_EQ(error("set_ai_toggle_shortcut", R"({"shortcut":"Alt+K"})"), "Shortcut lock poisoned");
    EXPECT_EQ(ok("get_ai_toggle_shortcut"), R"("")") << "the other lock is untouched";
}

// With the UI thread refusing posts, the parse cannot be answered later, so dispatch answers at
// once on the calling thread with a fixed failure and never calls the provider.
TEST_F(RouterTest, AnAiParseIsAnsweredAtOnceWhenTheUiThreadTakesNoWork) {
    std::atomic<int> parses{0};
    ai = [&parses](const std::string&) -> shell::Outcome {
        ++parses;
        return json::OrderedJson{{"title", "t"}, {"dueAtIso", "2030-01-01T00:00:00Z"}};
    };
    headless.ui.refuse_posts(true);
    const std::thread::id caller = std::this_thread::get_id();
    auto replies = std::make_shared<ReplyLog>();
    std::thread::id answered_on;
    router->dispatch("ai_parse_reminder", *json::parse_strict(R"({"text":"call mum"})"),
                     [replies, &answered_on](shell::CommandAnswer a) {
                         answered_on = std::this_thread::get_id();
                         replies->add(std::move(a));
                     });
    headless.ui.refuse_posts(false);
    ASSERT_EQ(replies->count(), 1u) << "answered before dispatch returned";
    EXPECT_EQ(answered_on, caller);
    EXPECT_EQ(replies->first().value.dump(),
              R"({"message":"AI request could not be started"})");
    // Workers are stopped before the count is read.
    router->stop_workers();
    EXPECT_EQ(parses.load(), 0) << "no provider call whose answer could not come back";
}

TEST_F(RouterTest, AFailingCommandStillAnswersOnce) {
    // A section that throws answers an error and leaves the lock poisoned for later callers.
    shell::CommandRouter throwing(handle(), [](const std::string&) -> shell::Outcome { throw std::runtime_error("x"); });
    auto replies = std::make_shared<ReplyLog>();
    throwing.dispatch("ai_parse_reminder", *json::parse_strict(R"({"text":"a"})"), recording_reply(replies));
    headless.ui.run_until([replies] { return replies->count() > 0; }, std::chrono::seconds(5));
    ASSERT_EQ(replies->count(), 1u);
    // The failure text has the form "command NAME failed: MESSAGE".
    EXPECT_EQ(replies->first().value, "command ai_parse_reminder failed: x");
}

}  // namespace
}  // namespace quillomore::testing
