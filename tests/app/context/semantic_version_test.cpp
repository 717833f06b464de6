/*
 * Checks that parse_semantic_version accepts well-formed versions and orders them by release
 * precedence. It also checks that malformed text is refused with an error that quotes the input.
 * The helper v unwraps a parse that is expected to succeed.
 */
#include "app/context/semantic_version.hpp"

#include <gtest/gtest.h>

namespace quillomore::app {
namespace {

// Only strings expected to parse belong here; the refusal test calls parse_semantic_version
// directly so it can inspect the error.
SemanticVersion v(const char* text) { return parse_semantic_version(text).value(); }

TEST(SemanticVersion, OrdersByReleasePrecedence) {
    // Each is lower than the next.
    const char* ascending[] = {"0.9.9",        "1.0.0-alpha",      "1.0.0-alpha.1", "1.0.0-alpha.beta",
                               "1.0.0-beta",   "1.0.0-beta.2",     "1.0.0-beta.11", "1.0.0-rc.1",
                               "1.0.0",        "1.1.2",            "1.1.10",        "1.2.0",
                               "10.0.0"};
    // Compares each neighbouring pair, so the 13 entries give 12 pairs. Each pair is checked in
    // both directions, so an operator that answered true both ways would fail.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_TRUE(v(ascending[i]) < v(ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_FALSE(v(ascending[i + 1]) < v(ascending[i])) << ascending[i + 1];
    }
    // Build metadata after + takes no part in precedence, so 1.1.2+build.7 compares equal to
    // 1.1.2.
    EXPECT_EQ(compare(v("1.1.2+build.7"), v("1.1.2")), std::strong_ordering::equal);
}

TEST(SemanticVersion, RefusesWhatIsNotOne) {
    // The bad inputs cover missing or extra components, leading zeros, empty pre-release or build
    // parts, a prefix, a trailing space, empty identifiers and a twenty-digit major number.
    for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.3-", "1.2.3-01", "1.2.3+", "v1.2.3", "1.2.3 ",
                            "1..3", "1.2.3-a..b", "99999999999999999999.0.0"}) {
        const auto parsed = parse_semantic_version(bad);
        ASSERT_FALSE(parsed.ok()) << bad;
        // Only the start of the message is fixed, with the input quoted in backticks; more detail
        // may follow that prefix.
        EXPECT_TRUE(parsed.error().starts_with("invalid semantic version `" + std::string(bad) + "`")) << bad;
    }
    // text() gives back the input exactly, build metadata included, even though that metadata
    // plays no part in comparison.
    EXPECT_EQ(v("2.0.0-rc.1+exp.sha.5114f85").text(), "2.0.0-rc.1+exp.sha.5114f85");
}

}  // namespace
}  // namespace quillomore::app
