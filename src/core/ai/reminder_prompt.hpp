#pragma once
// What the reminder parser sends: the endpoint URL, the system prompt with today's local date
// and zone, and the two message lists (the first exchange and the corrective follow-up).

#include <string>
#include <string_view>
#include <vector>

#include "core/ai/provider_client.hpp"
#include "core/common/clock.hpp"

namespace quillomore::ai {

struct PromptValues {
    std::string offset_text;      // "%:z" of local now, "+05:30"
    std::string local_date_text;  // "Monday, January 05, 2026 at 09:30 AM (local time, UTC+05:30)"
    std::string default_due;      // UTC now + 30 minutes, "%Y-%m-%dT%H:%M:%SZ"
};

// The local values come from one reading of the clock, the default due time from another.
PromptValues compute_prompt_values(const Clock& clock);

std::string build_system_prompt(const PromptValues& values);
std::string corrective_text(std::string_view default_due);

// The trimmed base URL without its trailing slashes, followed by "/chat/completions".
std::string chat_completions_url(std::string_view base_url);

std::vector<ChatMessage> first_messages(const std::string& system_prompt, const std::string& user_text);
std::vector<ChatMessage> corrective_messages(const std::vector<ChatMessage>& first, const std::string& first_reply,
                                             std::string_view default_due);

}  // namespace quillomore::ai
