/*
 * Maps a provider's HTTP status and error text to one of the fixed user messages declared in the
 * header. families_of lowercases the detail once and flags quota, rate and model-missing wording.
 * classify_provider_error checks the status first, then falls back to those flags, then to a
 * generic message. The provider's own text is kept, as a diagnostic cut by cut_detail, only on the
 * model-missing and unexpected paths.
 */
#include "core/ai/provider_error.hpp"

#include <array>

#include "core/common/unicode_text.hpp"

namespace quillomore::ai {
namespace {

constexpr std::size_t kDiagnosticLimit = 2000;

bool contains_any(std::string_view haystack, std::initializer_list<std::string_view> needles) {
    for (std::string_view n : needles) {
        if (haystack.find(n) != std::string_view::npos) return true;
    }
    return false;
}

struct Families {
    bool quota;
    bool rate;
    bool model_missing;
};

// Model-missing wording is ignored when the text also mentions response_format or json_object, so
// a complaint about the JSON-mode request is not reported as a missing model.
Families families_of(std::string_view detail) {
    const std::string lower = text::to_lower(detail);
    return Families{
        contains_any(lower, {"quota", "billing", "free tier", "free_tier", "resource_exhausted", "insufficient_quota",
                             "exceeded your current quota", "credit", "payment"}),
        contains_any(lower, {"rate limit", "rate_limit", "too many requests", "throttle"}),
        contains_any(lower, {"not found", "no longer available", "does not exist", "unknown model", "model_not_found"}) &&
            !contains_any(lower, {"response_format", "json_object"}),
    };
}

AiFailure plain(std::string_view message) { return AiFailure{std::string(message), std::nullopt}; }

}  // namespace

std::optional<std::string> cut_detail(std::string_view detail) {
    const std::string_view trimmed = text::trim(detail);
    if (trimmed.empty()) return std::nullopt;
    if (trimmed.size() <= kDiagnosticLimit) return std::string(trimmed);
    // The prefix ends on a character boundary, so a multi-byte character is never split. The
    // appended ellipsis makes the result a few bytes longer than the limit.
    return std::string(text::prefix_on_boundary(trimmed, kDiagnosticLimit)) + "…";
}

bool detail_is_informative(std::string_view detail) {
    // Texts under 12 bytes, and texts equal to a listed bare phrase in any letter case, say
    // nothing beyond the status. For example, "Model not found" is 15 bytes but lowercases to an
    // entry, so it is rejected.
    if (detail.size() < 12) return false;
    const std::string lower = text::to_lower(detail);
    static constexpr std::array<std::string_view, 5> kUninformative = {"not found", "not found.", "404 not found",
                                                                       "no such model", "model not found"};
    for (std::string_view u : kUninformative) {
        if (lower == u) return false;
    }
    return true;
}

AiFailure model_missing_failure(std::string_view detail) {
    const std::string_view trimmed = text::trim(detail);
    AiFailure failure = plain(kModelUnavailable);
    // The diagnostic is attached only when the trimmed text is informative; otherwise only the
    // generic model message is returned.
    if (!trimmed.empty() && detail_is_informative(trimmed)) failure.diagnostic = cut_detail(trimmed);
    return failure;
}

AiFailure classify_provider_error(std::optional<std::uint16_t> status, std::string_view detail) {
    const Families f = families_of(detail);
    if (status) {
        switch (*status) {
            case 400:
                // A 400 or 404 counts as a missing model only when the wording says so and is
                // informative. Otherwise the status message stands; for example, a 404 with detail
                // "Not Found" gives kEndpointMissing.
                if (f.model_missing && detail_is_informative(detail)) return model_missing_failure(detail);
                return plain(kRequestRejected);
            case 401:
            case 403:
                // An auth status whose text mentions quota, billing, credit or payment is reported
                // as quota used up rather than as a bad key.
                return plain(f.quota ? kQuotaUsedUp : kKeyRejected);
            case 402:
                return plain(kQuotaUsedUp);
            case 404:
                if (f.model_missing && detail_is_informative(detail)) return model_missing_failure(detail);
                return plain(kEndpointMissing);
            case 429:
                return plain(f.quota ? kQuotaUsedUp : kRateLimited);
            case 500:
            case 502:
            case 503:
            case 504:
                return plain(kProviderTrouble);
            default:
                break;
        }
    }
    // Statuses not handled above, and a missing status, fall through to the text flags in the
    // order quota, rate, model missing. For example, HTTP 418 with "rate limit" in the text yields
    // kRateLimited.
    if (f.quota) return plain(kQuotaUsedUp);
    if (f.rate) return plain(kRateLimited);
    if (f.model_missing) return model_missing_failure(detail);
    if (status) {
        return AiFailure{"AI provider returned an unexpected error (HTTP " + std::to_string(*status) + ")",
                         cut_detail(detail)};
    }
    // With no status and nothing left after trimming the detail, only the generic format message
    // remains.
    if (auto cut = cut_detail(detail)) return AiFailure{std::string(kUnexpectedReply), std::move(cut)};
    return plain(kUnexpectedFormat);
}

}  // namespace quillomore::ai
