// The shared bridge message handling: malformed messages, the program's own commands, and
// framework calls through the permission gate, the event subscriptions and the framework hook.

#include <gtest/gtest.h>

#include "shell/router_fixture.hpp"
#include "shell/bridge/bridge_message_handler.hpp"

namespace quillomore::testing {
namespace {

// The origin the gate accepts: label "main", the flag true and the application's page URL. Refused
// cases below differ from it in one field each.
const shell::CallOrigin kPage{"main", true, "quillomore://localhost/index.html"};

class BridgeMessageHandlerTest : public RouterTest {
protected:
    // handle_text answers through a callback, possibly later, so the headless UI loop runs for up
    // to five seconds until a reply arrives. Exactly one reply is expected per message.
    shell::CommandAnswer send(const shell::BridgeMessageHandler& handler, const std::string& text,
                              const shell::CallOrigin& origin = kPage) {
        auto replies = std::make_shared<ReplyLog>();
        handler.handle_text(text, origin, recording_reply(replies));
        headless.ui.run_until([replies] { return replies->count() > 0; }, std::chrono::seconds(5));
        EXPECT_EQ(replies->count(), 1u) << text;
        return replies->first();
    }
};

TEST_F(BridgeMessageHandlerTest, MalformedMessagesAreRefusedWithTheirCause) {
    const shell::BridgeMessageHandler handler(*router);
    const std::pair<const char*, const char*> cases[] = {
        {"{", "message is not JSON: "},
        {"[1]", "message must be a JSON object, found sequence"},
        {R"({"args": {}})", "message has no `cmd`"},
        {R"({"cmd": 5})", "`cmd` must be a string, found integer `5`"},
        {R"({"cmd": "List_tasks"})", "Command List_tasks not found"},
    };
    // rfind(start, 0) == 0 tests that the message begins with `start`; for "{" only the fixed part
    // of the parser's message is compared.
    for (const auto& [text, start] : cases) {
        shell::CommandAnswer a = send(handler, text);
        EXPECT_FALSE(a.ok) << text;
        EXPECT_EQ(a.value.get<std::string>().rfind(start, 0), 0u) << text << " -> " << a.value_text();
    }
}

TEST_F(BridgeMessageHandlerTest, OwnCommandsAnswerFromAnyOriginWithoutArgs) {
    const shell::BridgeMessageHandler handler(*router);
    const shell::CallOrigin frame{"main", false, "https://elsewhere.example/"};
    // The program's own commands answer even a frame from another site; the gate applies only to
    // framework calls.
    for (const shell::CallOrigin& origin : {kPage, frame}) {
        EXPECT_EQ(send(handler, R"({"cmd": "list_tasks"})", origin).envelope_text(), R"({"ok":[]})");
    }
    // A missing required argument is named together with the command.
    EXPECT_EQ(send(handler, R"({"cmd": "snooze_task", "args": {"id": "x"}})").value.get<std::string>(),
              "invalid args `minutes` for command `snooze_task`: command snooze_task missing required key minutes");
}

TEST_F(BridgeMessageHandlerTest, FrameworkCallsPassTheGateFirst) {
    std::vector<std::string> subscribed;
    shell::BridgeMessageHandler handler(*router);
    // The subscription callback records each key with its args dumped in order, and answers 1.
    handler.set_event_subscriptions([&](std::string_view key, const json::WireJson& args, const shell::CallOrigin&,
                                        shell::CommandReply reply) {
        subscribed.push_back(std::string(key) + " " + json::to_ordered(args).dump());
        reply(shell::CommandAnswer{true, json::OrderedJson(1)});
    });
    struct Case {
        const char* text;
        shell::CallOrigin origin;
        const char* envelope;
    };
    const Case cases[] = {
        {R"({"cmd": "plugin:event|listen", "args": {"event": "due-reminder"}})", kPage, R"({"ok":1})"},
        {R"({"cmd": "plugin:event|unlisten", "args": {"event": "due-reminder", "eventId": 1}})", kPage, R"({"ok":1})"},
        {R"({"cmd": "plugin:event|listen", "args": {"event": "x"}})", {"main", false, kPage.page_url},
         R"({"err":"framework call `plugin:event|listen` is permitted only to the application's page"})"},
        {R"({"cmd": "plugin:event|listen", "args": {"event": "x"}})", {"main", true, "quillomore://localhost.evil/"},
         R"({"err":"framework call `plugin:event|listen` is permitted only to the application's page"})"},
        {R"({"cmd": "plugin:event|listen", "args": {"event": "x"}})", {"other", true, kPage.page_url},
         R"({"err":"framework call `plugin:event|listen` is permitted only to the application's page"})"},
        {R"({"cmd": "plugin:opener|open_url", "args": {"url": "https://x"}})", kPage,
         R"({"err":"framework call `plugin:opener|open_url` is not permitted"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(send(handler, c.text, c.origin).envelope_text(), c.envelope) << c.text;
    // Only the two allowed calls reached the subscription callback; refused calls never do.
    EXPECT_EQ(subscribed, (std::vector<std::string>{R"(plugin:event|listen {"event":"due-reminder"})",
                                                    R"(plugin:event|unlisten {"event":"due-reminder","eventId":1})"}));
}

TEST_F(BridgeMessageHandlerTest, AnAllowedFrameworkCallGoesToTheFrameworkHook) {
    std::string seen;
    // The second argument returns an empty Status for every call and so lets each one through; the
    // third is the framework hook that answers.
    const shell::BridgeMessageHandler handler(
        *router, [](std::string_view, const json::WireJson&, const shell::CallOrigin&) { return Status{}; },
        [&](std::string_view key, const json::WireJson&, const shell::CallOrigin& origin, shell::CommandReply reply) {
            seen = std::string(key) + " from " + origin.page_url;
            reply(shell::CommandAnswer{true, json::OrderedJson(true)});
        });
    EXPECT_EQ(send(handler, R"({"cmd": "plugin:autostart|is_enabled"})").envelope_text(), R"({"ok":true})");
    EXPECT_EQ(seen, "plugin:autostart|is_enabled from quillomore://localhost/index.html");
    // Without a transport for them, subscriptions are refused rather than left unanswered.
    EXPECT_EQ(send(handler, R"({"cmd": "plugin:event|listen", "args": {"event": "x"}})").envelope_text(),
              R"({"err":"event subscriptions are not available here"})");
}

}  // namespace
}  // namespace quillomore::testing
