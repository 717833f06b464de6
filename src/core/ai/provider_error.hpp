#pragma once
// Turns what a provider reported (an optional HTTP status and a detail text) into a short
// instruction for the user, keeping the provider's own wording as the diagnostic only when it
// tells the user something.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ai/ai_failure.hpp"

namespace quillomore::ai {

inline constexpr std::string_view kKeyRejected = "API key rejected — check it in Settings";
inline constexpr std::string_view kQuotaUsedUp =
    "Free tier or quota used up — check your provider billing or switch model";
inline constexpr std::string_view kRateLimited = "Rate limited — wait a minute and try again";
inline constexpr std::string_view kRequestRejected = "Provider rejected the request — check model name in Settings";
inline constexpr std::string_view kEndpointMissing =
    "Endpoint or model not found — check the Base URL and Model in Settings";
inline constexpr std::string_view kProviderTrouble = "AI provider is having trouble — try again shortly";
inline constexpr std::string_view kModelUnavailable =
    "The selected model isn't available — it may be retired, renamed, or unsupported by this provider or "
    "account. Re-pick the provider preset in Settings or edit the Model field";
inline constexpr std::string_view kUnexpectedReply = "The AI provider replied with something unexpected";
inline constexpr std::string_view kUnexpectedFormat = "AI provider returned an unexpected response format";

AiFailure classify_provider_error(std::optional<std::uint16_t> status, std::string_view detail);
AiFailure model_missing_failure(std::string_view detail);
bool detail_is_informative(std::string_view detail);

// The trimmed detail, cut to at most 2,000 bytes on a character boundary and then marked with
// "…"; nothing when the trimmed detail is empty.
std::optional<std::string> cut_detail(std::string_view detail);

}  // namespace quillomore::ai
