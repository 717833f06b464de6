/*
 * Runs ai_parse_reminder end to end against a LocalHttpServer that replays scripted
 * chat-completion replies and records every request it receives. The AiParse fixture saves
 * settings with a base URL and model but no key in the file, installs a fresh scripted keyring
 * holding the key, and builds options with a fixed clock and short time limits. Each test calls
 * configure before it runs the command. The tests cover incomplete configuration, keyring failure,
 * the request shape, the default due time, the single corrective exchange, provider errors, the
 * per-request timeout and a worker that outlives the caller's wait.
 */
#include "core/ai/reminder_parse.hpp"

#include <future>

#include <nlohmann/json.hpp>

#include "core/ai/ai_fixture.hpp"
#include "core/ai/local_http_server.hpp"
#include "core/ai/reminder_prompt.hpp"

namespace quillomore::ai {
namespace {

using testing_support::LocalHttpServer;
using testing_support::ScriptedReply;
using namespace std::chrono_literals;

// The clock stands at 04:00:00 UTC. The default due is thirty minutes later, 04:30:00Z, which is
// exactly kDefaultDue.
const Instant kNow = *Instant::from_utc_fields(2026, 1, 5, 4, 0, 0);
constexpr const char* kDefaultDue = "2026-01-05T04:30:00Z";

// Builds a 200 reply in chat-completions shape, carrying content at choices[0].message.content. A
// non-zero delay makes the server hold the reply back for that long.
ScriptedReply content_reply(const std::string& content, std::chrono::milliseconds delay = 0ms) {
    nlohmann::json body = {{"choices", {{{"message", {{"content", content}}}}}}};
    return ScriptedReply{200, {{"Content-Type", "application/json"}}, body.dump(), delay};
}

// Parses each recorded request body in arrival order and keeps only its messages array, so tests
// can compare the first conversation with the corrective one.
std::vector<nlohmann::json> sent_messages(const LocalHttpServer& server) {
    std::vector<nlohmann::json> out;
    for (const auto& r : server.requests()) out.push_back(nlohmann::json::parse(r.body).at("messages"));
    return out;
}

class AiParse : public AiCommandFixture {
protected:
    // No key is written to the settings file, so the only key available is the keyring item.
    // Passing nullopt leaves the keyring empty.
    void configure(const std::string& base_url, const std::string& model, std::optional<std::string> key) {
        AppSettings s;
        s.ai_base_url = base_url;
        s.ai_model = model;
        save(s);
        keyring = testing_support::install_scripted_keyring();  // nothing cached from an earlier call
        keyring->item = std::move(key);
    }
    // wait bounds how long the command blocks its caller. first_limit and corrective_limit bound
    // the individual requests. Here both request limits sit under wait, so a slow server trips the
    // request limit first.
    AiParseOptions options() {
        AiParseOptions o;
        o.clock = &clock;
        o.wait = 5s;
        o.first_limit = 2s;
        o.corrective_limit = 2s;
        return o;
    }

    FixedClock clock{kNow};
    LocalHttpServer server;
};

// Each row leaves one part unusable: an empty model, no key, a whitespace-only base URL, or a
// whitespace-only key. Every row must fail with kConfigIncomplete, and the final count of zero
// proves that no row reached the server.
TEST_F(AiParse, IncompleteConfigurationSendsNothing) {
    struct Row {
        std::string base, model;
        std::optional<std::string> key;
    };
    for (const Row& row : {Row{server.url("/v1"), "", "sk"}, Row{server.url("/v1"), "m", std::nullopt},
                           Row{"   ", "m", "sk"}, Row{server.url("/v1"), "m", "  "}}) {
        configure(row.base, row.model, row.key);
        auto got = ai_parse_reminder("call mum", options());
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), (AiFailure{std::string(kConfigIncomplete), std::nullopt}));
    }
    EXPECT_EQ(server.request_count(), 0u);
}

// The first failed read puts the keychain into degraded mode. After that, a whitespace-only key in
// the file counts as incomplete configuration, and the keyring is not consulted even though it now
// holds a key; the unchanged reads count shows this.
TEST_F(AiParse, BlankKeyInTheFileWhileDegradedIsNotReplacedByTheKeyring) {
    keyring->read_failures.push_back("locked");
    ASSERT_FALSE(keychain::get());
    ASSERT_TRUE(keychain::degraded());
    AppSettings s;
    s.ai_base_url = server.url("/v1");
    s.ai_model = "m";
    s.ai_api_key = "   ";
    save(s);
    keyring->item = "sk-keyring";
    const int reads_before = keyring->reads;

    auto got = ai_parse_reminder("call mum", options());
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, kConfigIncomplete);
    EXPECT_EQ(keyring->reads, reads_before);
}

// The keyring's failure text comes back after a "Keychain read failed: " prefix, with no
// diagnostic, and the command goes no further.
TEST_F(AiParse, KeyringFailureEndsTheCommand) {
    configure(server.url("/v1"), "m", "sk");
    keyring->read_failures.push_back("locked");
    auto got = ai_parse_reminder("call mum", options());
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), (AiFailure{"Keychain read failed: locked", std::nullopt}));
}

// The padded model and key are trimmed and the trailing slashes collapse, giving
// /v1/chat/completions, model m-1 and "Bearer sk-kc". The due time 17:00+01:00 becomes 16:00Z. The
// user text is sent untrimmed.
TEST_F(AiParse, FirstReplyGivesTheProposal) {
    configure(server.url("/v1//"), " m-1 ", " sk-kc ");
    server.script({content_reply(R"({"title":"Call mum","dueAtIso":"2026-01-05T17:00:00+01:00"})")});
    auto got = ai_parse_reminder("  remind me to call mum at 5 ", options());
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(*got, (AiParseResponse{"Call mum", "2026-01-05T16:00:00Z"}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/v1/chat/completions");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer sk-kc");
    const auto body = nlohmann::json::parse(requests[0].body);
    EXPECT_EQ(body.at("model"), "m-1");
    const auto& messages = body.at("messages");
    ASSERT_EQ(messages.size(), 2u);
    // The system prompt must match what the prompt builder produces for the same fixed clock.
    EXPECT_EQ(messages[0].at("content"), build_system_prompt(compute_prompt_values(clock)));
    EXPECT_EQ(messages[1].at("content"), "  remind me to call mum at 5 ");
}

// A reply with only a title gets kDefaultDue. The prompt carries that same value in its example
// and in its 30-minute rule, so the fallback matches what the model was told.
TEST_F(AiParse, MissingDueTimeGivesTheDefaultFromThePrompt) {
    configure(server.url("/v1"), "m", "sk");
    server.script({content_reply(R"({"title":"Stretch"})")});
    auto got = ai_parse_reminder("stretch", options());
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->due_at_iso, kDefaultDue);
    const std::string prompt = sent_messages(server)[0][0].at("content");
    EXPECT_NE(prompt.find(std::string("\"dueAtIso\":\"") + kDefaultDue + "\"}"), std::string::npos);
    EXPECT_NE(prompt.find(std::string("30 minutes from now: ") + kDefaultDue + "\n"), std::string::npos);
}

// The prose reply is not JSON, so a second request is sent. Its reply has a title and a null
// "due", which yields kDefaultDue. The corrective conversation repeats the system and user
// messages, adds the first reply verbatim as the assistant turn, and ends with the corrective
// text.
TEST_F(AiParse, UnusableFirstReplyGetsOneCorrectiveExchange) {
    configure(server.url("/v1"), "m", "sk");
    server.script({content_reply("Sure, I'll remind you!"), content_reply(R"({"title":"Call mum","due":null})")});
    auto got = ai_parse_reminder("call mum", options());
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(*got, (AiParseResponse{"Call mum", kDefaultDue}));

    const auto sent = sent_messages(server);
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[1].size(), 4u);
    EXPECT_EQ(sent[1][0], sent[0][0]);
    EXPECT_EQ(sent[1][1], sent[0][1]);
    EXPECT_EQ(sent[1][2].at("role"), "assistant");
    EXPECT_EQ(sent[1][2].at("content"), "Sure, I'll remind you!");
    EXPECT_EQ(sent[1][3].at("content"), corrective_text(kDefaultDue));
}

// Prose first, then a blank title: after two unusable replies the command stops. The third
// scripted reply is never requested.
TEST_F(AiParse, TwoUnusableRepliesAreReported) {
    configure(server.url("/v1"), "m", "sk");
    server.script({content_reply("no"), content_reply(R"({"title":"  "})"), content_reply(R"({"title":"x"})")});
    auto got = ai_parse_reminder("call mum", options());
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), (AiFailure{std::string(kReplyNotUnderstood), std::nullopt}));
    EXPECT_EQ(server.request_count(), 2u);
}

// An HTTP 418 goes through the provider-error classifier, giving the generic message with the
// response body as diagnostic.
TEST_F(AiParse, ProviderFailureKeepsItsDiagnostic) {
    configure(server.url("/v1"), "m", "sk");
    server.script({ScriptedReply{418, {}, "short and stout"}});
    auto got = ai_parse_reminder("call mum", options());
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), (AiFailure{"AI provider returned an unexpected error (HTTP 418)", "short and stout"}));
}

// The reply is delayed 3 s. The 300 ms request limit trips long before the 5 s wait, so the error
// is the request timeout, not kParseTimedOut.
TEST_F(AiParse, SilentProviderTimesOutOnTheRequestsOwnLimit) {
    configure(server.url("/v1"), "m", "sk");
    server.script({content_reply("{}", 3s)});
    AiParseOptions o = options();
    o.first_limit = 300ms;
    auto got = ai_parse_reminder("call mum", o);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "AI provider is not responding — request timed out");
}

// The 200 ms wait ends before the 700 ms reply arrives, so the command returns kParseTimedOut
// while its request is still running. The lambda holds the promise through a shared_ptr so that
// the worker can still fulfil it when it exits.
TEST_F(AiParse, LateWorkerIsAbandonedAndFinishesSafely) {
    configure(server.url("/v1"), "m", "sk");
    server.script({content_reply(R"({"title":"late"})", 700ms)});
    auto finished = std::make_shared<std::promise<void>>();
    AiParseOptions o = options();
    o.wait = 200ms;
    o.on_worker_exit = [finished] { finished->set_value(); };
    {
        std::string text = "call mum";
        auto got = ai_parse_reminder(text, o);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), (AiFailure{std::string(kParseTimedOut), std::nullopt}));
    }
    // The command's frame and its arguments are gone; the worker still completes its request.
    EXPECT_EQ(finished->get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(server.request_count(), 1u);
}

}  // namespace
}  // namespace quillomore::ai
