/*
 * Checks how classify_provider_error turns an optional HTTP status and a provider detail text into
 * an AiFailure made of a user message and an optional diagnostic. One parameterised test walks a
 * table of cases and compares both fields. Its rows set out the precedence: a status with its own
 * row decides first, and keywords in the detail are matched only for statuses without a row or
 * when there is no status. Separate tests fix cut_detail's length limit and character-boundary
 * rule, detail_is_informative's rejection of short or stock texts, and the JSON shape of
 * AiFailure.
 */
#include "core/ai/provider_error.hpp"

#include <gtest/gtest.h>

namespace quillomore::ai {
namespace {

// One table row: status and detail are the inputs, and message and diagnostic are the expected
// outputs. An empty status stands for a failure that carried no HTTP status.
struct Case {
    const char* name;
    std::optional<std::uint16_t> status;
    std::string detail;
    std::string message;
    std::optional<std::string> diagnostic;
    // GoogleTest calls PrintTo when it names a failing parameter, so a failure shows only the row
    // name instead of every field.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// A std::string copy of the constant, so rows can pass it straight into the std::string message
// field.
const std::string kUnavailable(kModelUnavailable);

class ClassifyTest : public testing::TestWithParam<Case> {};

TEST_P(ClassifyTest, GivesMessageAndDiagnostic) {
    const Case& c = GetParam();
    const AiFailure f = classify_provider_error(c.status, c.detail);
    EXPECT_EQ(f.message, c.message);
    EXPECT_EQ(f.diagnostic, c.diagnostic);
}

// Rows worth tracing: a 401 whose detail mentions credit gives the quota message, so keywords can
// refine a status row. A 400 with the short "model not found" stays kRequestRejected, but the long
// "does not exist" text becomes model-unavailable with the text as diagnostic. A 418 has no row,
// so it gets the generic HTTP message and keeps a non-blank detail as diagnostic. The 503 row
// beats rate-limit keywords, while for 418 the same upper-case keywords still match. The lambda
// names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, ClassifyTest,
    testing::Values(
        Case{"credit_beats_key_rejected", 401, "Your credit balance is too low", std::string(kQuotaUsedUp), {}},
        Case{"invalid_key", 401, "Invalid API key", std::string(kKeyRejected), {}},
        Case{"forbidden", 403, "", std::string(kKeyRejected), {}},
        Case{"payment_required", 402, "", std::string(kQuotaUsedUp), {}},
        Case{"too_many_with_quota", 429, "insufficient_quota", std::string(kQuotaUsedUp), {}},
        Case{"too_many_rate", 429, "Rate limit reached", std::string(kRateLimited), {}},
        Case{"bad_request_uninformative", 400, "model not found", std::string(kRequestRejected), {}},
        Case{"bad_request_model_missing", 400, "The model m1 does not exist or you do not have access to it",
             kUnavailable, "The model m1 does not exist or you do not have access to it"},
        Case{"bad_request_plain", 400, "messages must not be empty", std::string(kRequestRejected), {}},
        Case{"not_found_json_mode", 404, "response_format json_object not found", std::string(kEndpointMissing), {}},
        Case{"not_found_short", 404, "Not Found", std::string(kEndpointMissing), {}},
        Case{"not_found_model_trims", 404, "  model_not_found: gpt-x  ", kUnavailable, "model_not_found: gpt-x"},
        Case{"teapot", 418, "teapot", "AI provider returned an unexpected error (HTTP 418)", "teapot"},
        Case{"teapot_empty", 418, "  ", "AI provider returned an unexpected error (HTTP 418)", {}},
        Case{"not_implemented_falls_back", 501, "quota exceeded", std::string(kQuotaUsedUp), {}},
        Case{"no_status_unknown_model", {}, "Unknown model: x", kUnavailable, "Unknown model: x"},
        Case{"no_status_short_model_missing", {}, "not found", kUnavailable, {}},
        Case{"no_status_quota", {}, "You exceeded your current quota", std::string(kQuotaUsedUp), {}},
        Case{"no_status_other", {}, " something odd ", std::string(kUnexpectedReply), "something odd"},
        Case{"no_status_empty", {}, "", std::string(kUnexpectedFormat), {}},
        Case{"status_rows_win_over_keywords", 503, "RATE LIMIT EXCEEDED", std::string(kProviderTrouble), {}},
        Case{"keywords_ignore_case", 418, "RATE LIMIT EXCEEDED", std::string(kRateLimited), {}},
        Case{"unicode_lower_case", {}, "QUOTA ÜBERSCHRITTEN", std::string(kQuotaUsedUp), {}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The 418 path keeps the detail as a diagnostic, so 3000 ASCII bytes show the 2000-byte cut
// followed by an ellipsis.
TEST(CutDetail, LongDetailIsCutOnACharacterBoundary) {
    const std::string ascii(3000, 'a');
    const AiFailure f = classify_provider_error(418, ascii);
    ASSERT_TRUE(f.diagnostic);
    EXPECT_EQ(*f.diagnostic, std::string(2000, 'a') + "…");

    // "é" is two bytes and straddles byte 2,000: it is dropped whole.
    const std::string straddling = std::string(1999, 'b') + "é" + std::string(100, 'c');
    const auto cut = cut_detail(straddling);
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, std::string(1999, 'b') + "…");

    // Exactly 2000 bytes is kept whole with no ellipsis, so the limit is inclusive.
    EXPECT_EQ(cut_detail(std::string(2000, 'd')), std::string(2000, 'd'));
    EXPECT_EQ(cut_detail("\u3000 \n"), std::nullopt);  // Unicode white space only
}

// Short texts, and stock not-found phrasings in any letter case, count as uninformative. Naming a
// model ("model xyz not found") makes the text informative.
TEST(DetailIsInformative, ShortAndStockTextsAreNot) {
    EXPECT_FALSE(detail_is_informative("short text"));
    EXPECT_FALSE(detail_is_informative("404 Not Found"));
    EXPECT_FALSE(detail_is_informative("No Such Model"));
    EXPECT_FALSE(detail_is_informative("Model not found"));
    EXPECT_TRUE(detail_is_informative("model xyz not found"));
    // The informative test of the status rows looks at the untrimmed detail.
    EXPECT_TRUE(detail_is_informative("   not found   "));
    // The untrimmed padded text passes the informative check, so 404 gives model-unavailable, yet
    // the result still carries no diagnostic.
    EXPECT_EQ(classify_provider_error(404, "   not found   ").message, kUnavailable);
    EXPECT_EQ(classify_provider_error(404, "   not found   ").diagnostic, std::nullopt);
}

// A nullopt diagnostic drops the key entirely. The expected text also fixes the key order as
// message first, then diagnostic.
TEST(AiFailureJson, LeavesOutAMissingDiagnostic) {
    EXPECT_EQ(to_json(AiFailure{"m", std::nullopt}).dump(), R"({"message":"m"})");
    EXPECT_EQ(to_json(AiFailure{"m", "d"}).dump(), R"({"message":"m","diagnostic":"d"})");
}

}  // namespace
}  // namespace quillomore::ai
