// How the page's policy is put together from the base policy, its script hashes and the nonce.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/assets/page_policy.hpp"

namespace quillomore::assets {
namespace {

// Read together, the cases set the rules. A directive the base lacks is appended, with 'self'
// unless default-src is 'none'. An existing directive keeps its place and spelling, is trimmed,
// and loses unsafe sources and 'none' in any case. It then gains each hash or the nonce once. Only
// the first of repeated directives is touched, and all parts are joined with "; ".
TEST(PagePolicy, AddsTheHashesAndTheNonceWithoutEverLoosening) {
    const std::vector<std::string_view> hashes = {"'sha256-AAA='", "'sha256-BBB='"};
    struct Case {
        const char* name;
        const char* base;
        const char* expected;
    } cases[] = {
        {"the application's base policy",
         "default-src 'self'; connect-src 'self' https://u.example; object-src 'none'; base-uri 'none'; form-action 'none'",
         "default-src 'self'; connect-src 'self' https://u.example; object-src 'none'; base-uri 'none'; form-action "
         "'none'; script-src 'self' 'sha256-AAA=' 'sha256-BBB='; style-src 'self' 'nonce-N0nce=='"},
        {"no base policy", "", "script-src 'self' 'sha256-AAA=' 'sha256-BBB='; style-src 'self' 'nonce-N0nce=='"},
        {"existing directives are extended, in place, whatever their case",
         "Script-Src 'self' https://cdn.example;style-src 'self'  ; img-src data:",
         "Script-Src 'self' https://cdn.example 'sha256-AAA=' 'sha256-BBB='; style-src 'self' 'nonce-N0nce=='; img-src "
         "data:"},
        {"unsafe sources and 'none' are dropped from the two",
         "script-src 'unsafe-inline' 'UNSAFE-EVAL' 'self'; style-src 'none'",
         "script-src 'self' 'sha256-AAA=' 'sha256-BBB='; style-src 'nonce-N0nce=='"},
        {"a strict default-src stays strict", "default-src 'none'",
         "default-src 'none'; script-src 'sha256-AAA=' 'sha256-BBB='; style-src 'nonce-N0nce=='"},
        {"only the first of repeated directives counts", "script-src 'self'; script-src *",
         "script-src 'self' 'sha256-AAA=' 'sha256-BBB='; script-src *; style-src 'self' 'nonce-N0nce=='"},
        {"a hash already present is not repeated", "script-src 'sha256-AAA='",
         "script-src 'sha256-AAA=' 'sha256-BBB='; style-src 'self' 'nonce-N0nce=='"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The nonce goes in bare and comes out as 'nonce-N0nce=='.
        EXPECT_EQ(page_security_policy(c.base, hashes, "N0nce=="), c.expected);
    }
}

// With no hashes, a new script-src holds only 'self'. Dropping 'none' from an existing one and
// adding nothing leaves just the directive name.
TEST(PagePolicy, APageWithoutScriptsAdmitsOnlyWhatTheBaseAllows) {
    EXPECT_EQ(page_security_policy("default-src 'self'", {}, "n"),
              "default-src 'self'; script-src 'self'; style-src 'self' 'nonce-n'");
    EXPECT_EQ(page_security_policy("script-src 'none'", {}, "n"), "script-src; style-src 'self' 'nonce-n'");
}

}  // namespace
}  // namespace quillomore::assets
