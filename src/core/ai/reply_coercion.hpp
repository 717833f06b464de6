#pragma once
// Reads the model's reply as a reminder proposal. Models wrap the object in prose or code
// fences, leave trailing commas, rename the due key or drop the offset; this accepts all of
// that and normalises the due time to UTC.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/common/result.hpp"

namespace quillomore::ai {

struct AiParseResponse {
    std::string title;
    std::string due_at_iso;  // "%Y-%m-%dT%H:%M:%SZ", or the caller's fall-back text

    friend bool operator==(const AiParseResponse&, const AiParseResponse&) = default;
};

// {"title": ..., "dueAtIso": ...}
nlohmann::ordered_json to_json(const AiParseResponse& response);

inline constexpr std::string_view kReplyNotJson = "AI response was not valid JSON";
inline constexpr std::string_view kReplyEmptyTitle = "AI returned an empty title";

Result<AiParseResponse, std::string> coerce_ai_parse_content(std::string_view reply, std::string_view fallback_due);

// Exposed for tests: the steps of the coercion.
std::string_view find_candidate_object(std::string_view trimmed_reply);
std::string repair_trailing_commas(std::string_view candidate);
// The due text in UTC "%Y-%m-%dT%H:%M:%SZ", or nothing when no accepted form matches.
std::optional<std::string> normalize_due_text(std::string_view trimmed_due);

}  // namespace quillomore::ai
