/*
 * Tests the AI provider client against local scripted servers. It covers the exact request sent
 * and how each reply shape becomes either content text or a user-facing failure message. It also
 * covers the single retry without JSON mode, body capping, time limits, transport failures,
 * redirects, and the endpoint policy that decides where the key may go.
 * chat_completions_content_resilient is the main entry; http_post, read_response_body,
 * check_endpoint and scrub_secret are checked directly where that pins their behaviour down more
 * closely.
 */
#include "core/ai/provider_client.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/ai/endpoint_policy.hpp"
#include "core/ai/local_http_server.hpp"
#include "core/ai/provider_error.hpp"

namespace quillomore::ai {
namespace {

using testing_support::LocalHttpServer;
using testing_support::ScriptedReply;
using namespace std::chrono_literals;

// One system message and one user message; every request body built from them must match
// build_chat_body's output byte for byte.
const std::vector<ChatMessage> kMessages = {{"system", "Be brief."}, {"user", "call mum at 5"}};
// A recognisable key lets tests check that it never appears in diagnostics or redirected requests.
constexpr const char* kKey = "sk-test-0123456789";

// Fills only status, headers and body; delay, reset and cut keep their defaults.
ScriptedReply json_reply(int status, const nlohmann::json& body) {
    return ScriptedReply{status, {{"Content-Type", "application/json"}}, body.dump()};
}

ScriptedReply content_reply(const std::string& content) {
    // Builds the usual reply shape: a choices array whose first entry's message holds the content
    // string.
    return json_reply(200, {{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}});
}

// The default limit is three seconds; the timeout test passes a shorter one.
Result<std::string, AiFailure> ask(const LocalHttpServer& server, TimeLimit limit = 3s) {
    return chat_completions_content_resilient(server.url(), kKey, "m-1", kMessages, limit);
}

// dump() emits keys alphabetically with no spaces. The true flag adds response_format with
// json_object, and temperature is 0.0 in both shapes.
TEST(BuildChatBody, CompactWithSortedKeys) {
    EXPECT_EQ(build_chat_body("m", {{"user", "hi"}}, true).dump(),
              R"({"messages":[{"content":"hi","role":"user"}],"model":"m","response_format":{"type":"json_object"},)"
              R"("temperature":0.0})");
    EXPECT_EQ(build_chat_body("m", {{"user", "hi"}}, false).dump(),
              R"({"messages":[{"content":"hi","role":"user"}],"model":"m","temperature":0.0})");
}

// Expects exactly one POST whose body and headers match what the client should send.
TEST(ProviderClient, SendsOnePostWithHeadersInOrder) {
    LocalHttpServer server;
    server.script({content_reply("{\"title\":\"x\"}")});
    auto got = ask(server);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(*got, "{\"title\":\"x\"}");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/v1/chat/completions");
    EXPECT_EQ(r.body, build_chat_body("m-1", kMessages, true).dump());
    std::vector<std::string> ours;
    for (const auto& [name, value] : r.headers) {
        // Headers are filtered down to the three under test, so other headers the HTTP library
        // adds do not affect the comparison, yet the order of these three must hold.
        if (name == "Authorization" || name == "Content-Type" || name == "Accept") ours.push_back(name + ": " + value);
        EXPECT_NE(name, "Expect");
        EXPECT_NE(name, "Accept-Encoding");
    }
    EXPECT_EQ(ours, (std::vector<std::string>{"Authorization: Bearer sk-test-0123456789",
                                              "Content-Type: application/json", "Accept: application/json"}));
    // header() ignores case, so the lowercase name finds the User-Agent as sent.
    EXPECT_EQ(r.header("user-agent"), "Quillomore/1.1.2");
}

// One row of the reply table: ok decides whether the expected string is the answer text or the
// failure message.
struct ReplyCase {
    const char* name;
    ScriptedReply reply;
    bool ok;
    std::string text_or_message;
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

class ReplyShapes : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyShapes, AnswerOrFailure) {
    LocalHttpServer server;
    server.script({GetParam().reply});
    auto got = ask(server);
    if (GetParam().ok) {
        ASSERT_TRUE(got) << got.error().message;
        EXPECT_EQ(*got, GetParam().text_or_message);
    } else {
        ASSERT_FALSE(got) << *got;
        EXPECT_EQ(got.error().message, GetParam().text_or_message);
    }
    // Every shape, failures included, costs exactly one request, so none of these replies triggers
    // the retry.
    EXPECT_EQ(server.request_count(), 1u);
}

// Content may be a list of parts, where text entries and plain strings join in order and other
// parts are skipped; a choice's text, a message's text and a delta's content are also accepted. A
// 200 reply can still fail through an error object, missing choices, a blank or non-JSON body, or
// a gzip body the client does not decode. A body cut short reads as an interruption for 200 but
// still yields the status message for 418.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplyShapes,
    testing::Values(
        ReplyCase{"content_parts",
                  json_reply(200, {{"choices",
                                    {{{"message", {{"content", {{{"text", "a"}}, "b", {{"type", "image"}}}}}}}}}}),
                  true, "ab"},
        ReplyCase{"choice_text", json_reply(200, {{"choices", {{{"text", "x"}}}}}), true, "x"},
        ReplyCase{"message_text", json_reply(200, {{"choices", {{{"message", {{"text", "m"}}}}}}}), true, "m"},
        ReplyCase{"delta_content", json_reply(200, {{"choices", {{{"delta", {{"content", "y"}}}}}}}), true, "y"},
        ReplyCase{"empty_content_is_an_answer", content_reply(""), true, ""},
        ReplyCase{"quota_error_in_success_reply",
                  json_reply(200, {{"error", {{"message", "You exceeded your current quota"}}}}), false,
                  std::string(kQuotaUsedUp)},
        ReplyCase{"no_choices", json_reply(200, {{"id", "x"}}), false, std::string(kUnexpectedFormat)},
        ReplyCase{"blank_body", ScriptedReply{200, {}, "   \n "}, false,
                  "AI provider returned an empty response — try again"},
        ReplyCase{"prose_body", ScriptedReply{200, {}, "hello there"}, false,
                  "AI provider returned a non-JSON response"},
        ReplyCase{"gzip_body",
                  ScriptedReply{200, {{"Content-Encoding", "gzip"}}, testing_support::gzip(content_reply("x").body)},
                  false, "Couldn't decode the AI response — restart the app after updating"},
        ReplyCase{"key_rejected", json_reply(401, {{"error", {{"message", "Invalid API key"}}}}), false,
                  std::string(kKeyRejected)},
        ReplyCase{"top_level_message", json_reply(429, {{"message", "Too many requests, slow down"}}), false,
                  std::string(kRateLimited)},
        ReplyCase{"server_error", ScriptedReply{503, {}, "<html>down</html>"}, false, std::string(kProviderTrouble)},
        ReplyCase{"cut_short_success", ScriptedReply{200, {}, std::string(1000, 'x'), 0ms, false, 10}, false,
                  "Connection interrupted while reading the AI response — try again"},
        ReplyCase{"cut_short_status_failure", ScriptedReply{418, {}, std::string(1000, 'x'), 0ms, false, 10}, false,
                  "AI provider returned an unexpected error (HTTP 418)"}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// A raw text body and a structured error message both become the diagnostic, with every occurrence
// of the key replaced by [redacted]. The two scripted replies serve the two calls in turn.
TEST(ProviderClient, StatusFailureKeepsRawBodyAsDiagnosticWithoutTheKey) {
    LocalHttpServer server;
    server.script({ScriptedReply{418, {}, "teapot says sk-test-0123456789 is wrong"},
                   json_reply(418, {{"error", {{"message", "key sk-test-0123456789"}}}})});
    auto raw = ask(server);
    ASSERT_FALSE(raw);
    EXPECT_EQ(raw.error().message, "AI provider returned an unexpected error (HTTP 418)");
    EXPECT_EQ(raw.error().diagnostic, "teapot says [redacted] is wrong");
    auto structured = ask(server);
    ASSERT_FALSE(structured);
    EXPECT_EQ(structured.error().diagnostic, "key [redacted]");
}

// A 400 on the JSON-mode request leads to a second request whose body is identical except that
// response_format is missing.
TEST(ProviderClient, RetriesOnceWithoutJsonModeAfterA400) {
    LocalHttpServer server;
    server.script({json_reply(400, {{"error", {{"message", "bad"}}}}), content_reply("second")});
    auto got = ask(server);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(*got, "second");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].body.find("response_format"), std::string::npos);
    EXPECT_EQ(requests[1].body, build_chat_body("m-1", kMessages, false).dump());
}

// The retry happens once only. After a second 400 the third scripted reply stays unused, and the
// failure is kRequestRejected.
TEST(ProviderClient, SecondAnswerIsFinalAndThereIsNoThirdPost) {
    LocalHttpServer server;
    server.script({ScriptedReply{400, {}, "nope"}, ScriptedReply{400, {}, "still nope"}, content_reply("third")});
    auto got = ask(server);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, kRequestRejected);
    EXPECT_EQ(server.request_count(), 2u);
}

// A 422 whose message mentions response_format also triggers the retry, while a 401 does not; the
// extra call therefore adds one request, making 3.
TEST(ProviderClient, DiagnosticAboutJsonModeAlsoTriggersTheRetry) {
    LocalHttpServer server;
    server.script({json_reply(422, {{"error", {{"message", "response_format is not supported here"}}}}),
                   content_reply("ok")});
    auto got = ask(server);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(server.request_count(), 2u);

    server.script({json_reply(401, {{"error", {{"message", "Invalid API key"}}}})});
    EXPECT_FALSE(ask(server));
    EXPECT_EQ(server.request_count(), 3u);  // a rejected key is not retried
}

// A bare http_post keeps exactly kBodyCap bytes of a larger body without reporting a failure. For
// a failing status, the diagnostic is cut further to 2000 characters plus an ellipsis.
TEST(ProviderClient, OversizeBodyIsCutAtTheCap) {
    LocalHttpServer server;
    server.script({ScriptedReply{200, {}, std::string(kBodyCap + 100000, 'z')},
                   ScriptedReply{418, {}, std::string(kBodyCap + 100000, 'z')}});
    HttpRequest request;
    request.url = server.url();
    request.time_limit = 5s;
    const HttpOutcome outcome = http_post(request);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_FALSE(outcome.failure) << *outcome.failure;
    EXPECT_EQ(outcome.body.size(), kBodyCap);

    auto got = ask(server);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().diagnostic, std::string(2000, 'z') + "…");
}

// A 2 s delay against a 300 ms limit times out, and a timeout carries no diagnostic.
TEST(ProviderClient, SlowProviderTimesOut) {
    LocalHttpServer server;
    server.script({ScriptedReply{200, {}, "{}", 2s}});
    auto got = ask(server, 300ms);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "AI provider is not responding — request timed out");
    EXPECT_EQ(got.error().diagnostic, std::nullopt);
}

// Each transport failure maps to its own message. A reset after the request reads as a refusal,
// just like a closed port. A certificate that fails verification gives the secure-connection
// message, and a name under the reserved .invalid domain, which cannot resolve, gives the
// no-connection message.
TEST(ProviderClient, TransportFailures) {
    LocalHttpServer reset_server;
    reset_server.script({ScriptedReply{200, {}, "", 0ms, true}});
    auto reset = ask(reset_server);
    ASSERT_FALSE(reset);
    EXPECT_EQ(reset.error().message, "Cannot reach the AI provider — the server refused the connection");

    const std::string closed = "http://127.0.0.1:" + std::to_string(testing_support::closed_port()) + "/v1";
    auto refused = chat_completions_content_resilient(closed, kKey, "m", kMessages, 3s);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Cannot reach the AI provider — the server refused the connection");

    testing_support::SelfSignedTlsServer tls;
    const std::string https = "https://127.0.0.1:" + std::to_string(tls.port()) + "/v1/chat/completions";
    auto tls_failure = chat_completions_content_resilient(https, kKey, "m", kMessages, 3s);
    ASSERT_FALSE(tls_failure);
    EXPECT_EQ(tls_failure.error().message,
              "Secure connection failed — your system clock may be wrong, or the provider's certificate is invalid");

    auto unresolved =
        chat_completions_content_resilient("https://quillomore-test.invalid/v1/chat/completions", kKey, "m", kMessages, 5s);
    ASSERT_FALSE(unresolved);
    EXPECT_EQ(unresolved.error().message, "No internet connection — check your network and try again");
}

// The client follows the 307 to the other host but sends no Authorization header there.
TEST(ProviderClient, RedirectToAnotherHostDropsTheKey) {
    LocalHttpServer target;
    target.script({content_reply("moved")});
    LocalHttpServer origin;
    // "localhost" is another host name than "127.0.0.1", though both are this machine.
    origin.script({ScriptedReply{
        307, {{"Location", "http://localhost:" + std::to_string(target.port()) + "/v1/chat/completions"}}, ""}});
    auto got = ask(origin);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(*got, "moved");
    ASSERT_EQ(target.request_count(), 1u);
    EXPECT_EQ(target.requests()[0].header("authorization"), "");
}

// Plain HTTP is allowed only to loopback names and addresses: localhost in any letter case,
// 127.x.x.x and ::1. localhost.example.com is not loopback even though it starts with localhost,
// and ftp is refused as invalid rather than insecure.
TEST(EndpointPolicy, KeyGoesOnlyOverHttpsOrToThisMachine) {
    struct Row {
        const char* url;
        bool allowed;
    };
    for (const Row& row : {Row{"https://api.example.com/v1", true}, Row{"http://localhost:11434/v1", true},
                           Row{"http://127.3.4.5/v1", true}, Row{"http://[::1]:8080/v1", true},
                           Row{"HTTP://LOCALHOST/v1", true}, Row{"http://api.example.com/v1", false},
                           Row{"http://10.0.0.2/v1", false}, Row{"http://localhost.example.com/v1", false},
                           Row{"ftp://127.0.0.1/v1", false}, Row{"file:///etc/passwd", false},
                           Row{"api.example.com/v1", false}, Row{"", false}}) {
        EXPECT_EQ(check_endpoint(row.url).endpoint.has_value(), row.allowed) << row.url;
    }
    EXPECT_EQ(check_endpoint("http://api.example.com/v1").refusal, kInsecureEndpoint);
    EXPECT_EQ(check_endpoint("ftp://127.0.0.1/v1").refusal, kInvalidEndpoint);
}

TEST(EndpointPolicy, RefusedBeforeAnythingIsSent) {
    LocalHttpServer server;
    // A plain-HTTP address that is not loopback is refused without a connection attempt.
    auto got = chat_completions_content("http://quillomore-test.invalid/v1", kKey, "{}", 3s);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, kInsecureEndpoint);
    // A refusal by the endpoint policy carries no diagnostic.
    EXPECT_EQ(got.error().diagnostic, std::nullopt);
}

TEST(ReadResponseBody, ReplacesInvalidUtf8AndMapsReadFailures) {
    HttpOutcome ok;
    ok.status = 200;
    // The literal is split so the b is not read as part of the \xFF escape. The stray 0xFF and the
    // truncated three-byte sequence each become one U+FFFD.
    ok.body = "a\xFF" "b\xE2\x82";
    EXPECT_EQ(*read_response_body(ok), "a\uFFFDb\uFFFD");
    struct Row {
        const char* failure;
        const char* message;
    };
    // A transport failure is mapped by its text, even with status 200. Timeouts, resets and broken
    // pipes get specific messages; anything else gets the generic read message.
    for (const Row& row : {Row{"operation timed out", "AI provider is not responding — request timed out"},
                           Row{"connection reset by peer", "Connection interrupted while reading the AI response — try again"},
                           Row{"broken pipe", "Connection interrupted while reading the AI response — try again"},
                           Row{"weird", "Couldn't read the AI provider response — try again"}}) {
        HttpOutcome failed;
        failed.status = 200;
        failed.failure = row.failure;
        auto got = read_response_body(failed);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), row.message);
    }
}

// Every occurrence is replaced, adjacent ones included, and an empty secret leaves the text
// unchanged instead of matching everywhere.
TEST(ScrubSecret, ReplacesEveryOccurrence) {
    EXPECT_EQ(scrub_secret("k k-k", "k"), "[redacted] [redacted]-[redacted]");
    EXPECT_EQ(scrub_secret("abc", ""), "abc");
}

}  // namespace
}  // namespace quillomore::ai
