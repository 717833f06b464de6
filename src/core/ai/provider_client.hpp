#pragma once
// One chat-completions exchange with an OpenAI-compatible provider: the request body, the POST
// (and at most one second POST without the JSON-mode request), the bounded reply, the
// assistant's text from whichever reply shape the provider uses, and a user-facing failure.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ai/ai_failure.hpp"
#include "core/ai/http_post.hpp"
#include "core/common/result.hpp"

namespace quillomore::ai {

struct ChatMessage {
    std::string role;  // "system", "user" or "assistant"
    std::string content;
};

// The overall limit of one POST (connecting, sending and reading the reply).
using TimeLimit = std::chrono::milliseconds;

// Compact JSON with every object's keys in lexicographic order; "response_format" only when
// `with_response_format`.
nlohmann::json build_chat_body(const std::string& model, const std::vector<ChatMessage>& messages,
                               bool with_response_format);

Result<std::string, AiFailure> chat_completions_content_resilient(const std::string& url, const std::string& key,
                                                                  const std::string& model,
                                                                  const std::vector<ChatMessage>& messages,
                                                                  TimeLimit limit);
Result<std::string, AiFailure> chat_completions_content(const std::string& url, const std::string& key,
                                                        const std::string& body, TimeLimit limit);

// The kept body as text (invalid UTF-8 replaced), or the message for a failed read.
Result<std::string, std::string> read_response_body(const HttpOutcome& response);

// Replaces every occurrence of `secret` in `text`, so the key never reaches a message or a
// diagnostic even when a provider echoes it back.
std::string scrub_secret(std::string text, std::string_view secret);

}  // namespace quillomore::ai
