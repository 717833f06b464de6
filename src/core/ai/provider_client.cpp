/*
 * Sends chat-completion requests to the configured provider and reduces each outcome to the
 * assistant's text or an AiFailure. chat_completions_content checks the endpoint and posts through
 * http_post with a bearer key. No status becomes a transport message, status 400 and up goes to
 * classify_provider_error with the provider's own message, and any other body is parsed and
 * searched by assistant_text. chat_completions_content_resilient first asks for JSON mode through
 * build_chat_body; when the failure looks like a refusal of that mode, it sends the same messages
 * once more without it. The key is masked in each failure text that can carry transport or
 * response detail.
 */
#include "core/ai/provider_client.hpp"

#include "core/ai/endpoint_policy.hpp"
#include "core/ai/provider_error.hpp"
#include "core/common/strict_json.hpp"
#include "core/common/unicode_text.hpp"

namespace quillomore::ai {
namespace {

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

AiFailure plain(std::string message) { return AiFailure{std::move(message), std::nullopt}; }

// Checks run in order and the first match wins: "connection timed out" hits the timeout branch,
// "no route to host" the no-connection branch and "tls error" the secure-connection branch.
// Anything else is passed on after "Network error — ".
std::string transport_failure_message(const std::string& describing) {
    const std::string lower = text::to_lower(describing);
    if (contains(lower, "dns") || contains(lower, "resolve") || contains(lower, "no route")) {
        return "No internet connection — check your network and try again";
    }
    if (contains(lower, "timeout") || contains(lower, "timed out")) {
        return "AI provider is not responding — request timed out";
    }
    if (contains(lower, "refused") || contains(lower, "reset")) {
        return "Cannot reach the AI provider — the server refused the connection";
    }
    if (contains(lower, "ssl") || contains(lower, "tls") || contains(lower, "certificate")) {
        return "Secure connection failed — your system clock may be wrong, or the provider's certificate is invalid";
    }
    return "Network error — " + describing;
}

// The text at "error"."message", else at the top-level "message".
std::optional<std::string> error_message_of(const nlohmann::json& doc) {
    if (!doc.is_object()) return std::nullopt;
    if (auto e = doc.find("error"); e != doc.end() && e->is_object()) {
        if (auto m = e->find("message"); m != e->end() && m->is_string()) return m->get<std::string>();
    }
    if (auto m = doc.find("message"); m != doc.end() && m->is_string()) return m->get<std::string>();
    return std::nullopt;
}

// This lookup accepts null, so a path like choices[0].message.content can be chained without
// checks; any missing step yields null.
const nlohmann::json* member(const nlohmann::json* v, const char* key) {
    if (v == nullptr || !v->is_object()) return nullptr;
    auto it = v->find(key);
    return it == v->end() ? nullptr : &*it;
}

std::optional<std::string> text_of(const nlohmann::json* v) {
    if (v != nullptr && v->is_string()) return v->get<std::string>();
    return std::nullopt;
}

// Shapes are tried in turn: choices[0].message.content as a string, then as an array of parts,
// then choices[0].text, message.text and finally delta.content.
std::optional<std::string> assistant_text(const nlohmann::json& doc) {
    const nlohmann::json* choices = member(&doc, "choices");
    const nlohmann::json* choice =
        choices != nullptr && choices->is_array() && !choices->empty() ? &(*choices)[0] : nullptr;
    const nlohmann::json* message = member(choice, "message");
    const nlohmann::json* content = member(message, "content");
    if (auto t = text_of(content)) return t;
    // Parts are joined in order from their "text" member or their own string, so
    // [{"text":"a"},"b"] gives "ab"; an array with no usable part falls through to the later
    // shapes.
    if (content != nullptr && content->is_array()) {
        std::string joined;
        bool any = false;
        for (const auto& part : *content) {
            if (auto t = text_of(member(&part, "text"))) {
                joined += *t;
                any = true;
            } else if (part.is_string()) {
                joined += part.get<std::string>();
                any = true;
            }
        }
        if (any) return joined;
    }
    if (auto t = text_of(member(choice, "text"))) return t;
    if (auto t = text_of(member(message, "text"))) return t;
    if (auto t = text_of(member(member(choice, "delta"), "content"))) return t;
    return std::nullopt;
}

bool mentions_json_mode(std::string_view text) {
    const std::string lower = text::to_lower(text);
    return contains(lower, "response_format") || contains(lower, "json_object");
}

// Any one signal is enough: a JSON-mode term in the message or the diagnostic, or the words for a
// rejected request or HTTP 400.
bool worth_retrying_without_json_mode(const AiFailure& f) {
    if (mentions_json_mode(f.message)) return true;
    if (contains(f.message, "Provider rejected the request")) return true;
    if (contains(f.message, "HTTP 400")) return true;
    return f.diagnostic && mentions_json_mode(*f.diagnostic);
}

Result<std::string, AiFailure> serialized_body(const std::string& model, const std::vector<ChatMessage>& messages,
                                               bool with_response_format) {
    try {
        return build_chat_body(model, messages, with_response_format).dump();
    } catch (const nlohmann::json::exception& e) {
        // Invalid UTF-8 in the user's text or the model name.
        return err(plain(std::string("Failed to build request: ") + e.what()));
    }
}

AiFailure scrubbed(AiFailure f, std::string_view key) {
    f.message = scrub_secret(std::move(f.message), key);
    if (f.diagnostic) f.diagnostic = scrub_secret(std::move(*f.diagnostic), key);
    return f;
}

}  // namespace

std::string scrub_secret(std::string text, std::string_view secret) {
    // An empty secret returns the text as is, since an empty search would match at every position.
    if (secret.empty()) return text;
    static constexpr std::string_view kMask = "[redacted]";
    // The search resumes past the inserted mask, so the mask itself is never rescanned; "abcXabc"
    // with secret "abc" becomes "[redacted]X[redacted]".
    for (std::size_t pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + kMask.size())) {
        text.replace(pos, secret.size(), kMask);
    }
    return text;
}

nlohmann::json build_chat_body(const std::string& model, const std::vector<ChatMessage>& messages,
                               bool with_response_format) {
    // nlohmann::json keeps object keys sorted, which is the wire order.
    nlohmann::json list = nlohmann::json::array();
    for (const ChatMessage& m : messages) list.push_back({{"content", m.content}, {"role", m.role}});
    nlohmann::json body = {{"messages", std::move(list)}, {"model", model}, {"temperature", 0.0}};
    if (with_response_format) body["response_format"] = {{"type", "json_object"}};
    return body;
}

Result<std::string, std::string> read_response_body(const HttpOutcome& response) {
    // A failure here came after the status arrived, so it is worded as a broken read. Timeouts are
    // checked first because "connection timed out" also contains "connection".
    if (response.failure) {
        const std::string lower = text::to_lower(*response.failure);
        if (contains(lower, "timed out") || contains(lower, "timeout")) {
            return err(std::string("AI provider is not responding — request timed out"));
        }
        if (contains(lower, "reset") || contains(lower, "broken pipe") || contains(lower, "connection")) {
            return err(std::string("Connection interrupted while reading the AI response — try again"));
        }
        return err(std::string("Couldn't read the AI provider response — try again"));
    }
    // Invalid UTF-8 is replaced lossily instead of refused, and the substr holds the cap for any
    // body.
    return text::utf8_lossy(std::string_view(response.body).substr(0, kBodyCap));
}

Result<std::string, AiFailure> chat_completions_content(const std::string& url, const std::string& key,
                                                        const std::string& body, TimeLimit limit) {
    const EndpointCheck endpoint = check_endpoint(url);
    // The key is never sent to a refused URL.
    if (!endpoint.endpoint) return err(plain(endpoint.refusal));

    HttpRequest request;
    request.url = url;
    request.headers = {{"Authorization", "Bearer " + key},
                       {"Content-Type", "application/json"},
                       {"Accept", "application/json"}};
    request.body = body;
    request.time_limit = limit;
    // Redirects to plain HTTP are allowed only from a plain-HTTP origin, which check_endpoint
    // admits only for loopback hosts.
    request.follow_to_plain_http = !endpoint.endpoint->https;
    request.bypass_proxy = endpoint.endpoint->loopback;
    const HttpOutcome response = http_post(request);

    // No status means no final response arrived; a DNS failure, for example, becomes the
    // no-connection message.
    if (!response.status) {
        return err(scrubbed(plain(transport_failure_message(response.failure.value_or("no response"))), key));
    }
    const std::uint16_t status = *response.status;
    if (status >= 400) {
        auto read = read_response_body(response);
        std::string detail = read ? std::move(read).value() : std::string();
        try {
            // The body is parsed only when the depth check passes; otherwise, or on a parse error,
            // the raw body stays the detail.
            if (json::check_nesting_depth(detail)) {
                const nlohmann::json doc = nlohmann::json::parse(detail);
                if (auto message = error_message_of(doc)) detail = std::move(*message);
            }
        } catch (const nlohmann::json::exception&) {
            // Not JSON: the raw body is the detail.
        }
        // The key is masked before the text reaches the user, in case the provider echoed it.
        return err(classify_provider_error(status, scrub_secret(std::move(detail), key)));
    }

    auto read = read_response_body(response);
    if (!read) return err(plain(std::move(read).error()));
    const std::string& text_body = *read;
    if (text::trim(text_body).empty()) return err(plain("AI provider returned an empty response — try again"));
    nlohmann::json doc;
    if (!json::check_nesting_depth(text_body)) return err(plain("AI provider returned a non-JSON response"));
    try {
        doc = nlohmann::json::parse(text_body);
    } catch (const nlohmann::json::exception&) {
        // A body starting with byte 0x1F gets the restart message instead of the generic one.
        if (!response.body.empty() && static_cast<unsigned char>(response.body[0]) == 0x1F) {
            return err(plain("Couldn't decode the AI response — restart the app after updating"));
        }
        return err(plain("AI provider returned a non-JSON response"));
    }
    if (auto content = assistant_text(doc)) return std::move(*content);
    // A parsed body without assistant text is classified without a status, using the provider's
    // message if it has one.
    return err(classify_provider_error(std::nullopt, scrub_secret(error_message_of(doc).value_or(""), key)));
}

Result<std::string, AiFailure> chat_completions_content_resilient(const std::string& url, const std::string& key,
                                                                  const std::string& model,
                                                                  const std::vector<ChatMessage>& messages,
                                                                  TimeLimit limit) {
    auto body = serialized_body(model, messages, true);
    if (!body) return err(std::move(body).error());
    auto first = chat_completions_content(url, key, *body, limit);
    // A success, or a failure unrelated to JSON mode, is final; at most one retry follows.
    if (first || !worth_retrying_without_json_mode(first.error())) return first;

    auto plain_body = serialized_body(model, messages, false);
    if (!plain_body) return err(std::move(plain_body).error());
    return chat_completions_content(url, key, *plain_body, limit);
}

}  // namespace quillomore::ai
