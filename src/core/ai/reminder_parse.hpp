#pragma once
// The AI capture command: asks the configured chat-completions provider to turn typed text
// into a title and a UTC due time. The exchange runs on a worker thread of its own; the
// command waits for it at most 20 seconds, and a worker that answers later is ignored.

#include <chrono>
#include <functional>
#include <string>

#include "core/ai/ai_failure.hpp"
#include "core/ai/provider_client.hpp"
#include "core/ai/reply_coercion.hpp"
#include "core/common/clock.hpp"
#include "core/common/result.hpp"

namespace quillomore::ai {

inline constexpr std::string_view kConfigIncomplete =
    "AI config is incomplete — set base URL, API key, and model in Settings";
inline constexpr std::string_view kReplyNotUnderstood = "Couldn't understand the AI reply — try rephrasing";
inline constexpr std::string_view kParseTimedOut = "AI request timed out after 20 seconds";
inline constexpr std::string_view kWorkerNotStarted = "Couldn't start the AI request — try again";

struct AiParseOptions {
    const Clock* clock = &SystemClock::instance();
    std::chrono::milliseconds wait{std::chrono::seconds(20)};
    TimeLimit first_limit{std::chrono::seconds(9)};
    TimeLimit corrective_limit{std::chrono::seconds(8)};
    // Called by the worker as the very last thing it does (tests use it to see a late worker
    // finish safely).
    std::function<void()> on_worker_exit;
};

Result<AiParseResponse, AiFailure> ai_parse_reminder(const std::string& text);
Result<AiParseResponse, AiFailure> ai_parse_reminder(const std::string& text, const AiParseOptions& options);

}  // namespace quillomore::ai
