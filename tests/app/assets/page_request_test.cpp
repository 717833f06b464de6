// What the web view gets for each request: the page with its policy and a fresh nonce, the
// other files by exact path, and not-found for everything else.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "app/assets/page_request.hpp"
#include "app/assets/style_nonce.hpp"
#include "page_folder_support.hpp"

namespace quillomore::assets {
namespace {

using testing::InMemoryTable;
using testing::openssl_sha256_source;

// The page's expected policy is this text with script-src and style-src appended.
const std::string k_base_policy =
    "default-src 'self'; connect-src 'self' https://updates.example.org; object-src 'none'; base-uri 'none'; "
    "form-action 'none'";
const std::string k_script = "console.log('page');";
// The nonce placeholder appears twice, in a style attribute and in a data attribute, so every
// occurrence must be replaced. The page loads /assets/app.js, whose hash the fixture records.
const std::string k_page =
    "<!doctype html><html><head><style nonce=\"__QUILLOMORE_STYLE_NONCE__\">html{margin:0}</style>"
    "<script type=\"module\" src=\"/assets/app.js\"></script></head>"
    "<body><div id=\"root\" data-nonce=\"__QUILLOMORE_STYLE_NONCE__\"></div></body></html>";

// The nonce the policy's style-src names; empty when it names none.
std::string policy_nonce(const std::string& policy) {
    std::smatch match;
    // The nonce must be 22 base64 characters plus "==", the form of a 16-byte value, and its
    // style-src must end the policy.
    static const std::regex nonce(R"re(style-src 'self' 'nonce-([A-Za-z0-9+/]{22}==)'$)re");
    return std::regex_search(policy, match, nonce) ? match[1].str() : std::string();
}

class PageRequest : public ::testing::Test {
protected:
    // The page's single script record holds the hash of k_script, computed with OpenSSL rather
    // than by the code under test.
    PageRequest() {
        files_.add("/index.html", k_page);
        files_.add("/assets/app.js", k_script);
        files_.add("/assets/app.css", "body{color:#111}");
        files_.add("/assets/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        files_.add_scripts("/index.html", {openssl_sha256_source(k_script)});
    }
    PageResponse serve(std::string_view path) { return serve_page_request(files_.table(), path, k_base_policy); }

    InMemoryTable files_;
};

TEST_F(PageRequest, ThePageCarriesTheBasePolicyItsScriptHashAndTheNonceItsBodyUses) {
    // The root path must yield the page as well.
    for (const char* path : {"/index.html", "/"}) {
        SCOPED_TRACE(path);
        const PageResponse page = serve(path);
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
        ASSERT_TRUE(page.content_security_policy.has_value());
        // The nonce is random on each load, so it is read back from the policy and then checked
        // against the body.
        const std::string nonce = policy_nonce(*page.content_security_policy);
        ASSERT_FALSE(nonce.empty()) << *page.content_security_policy;
        EXPECT_EQ(*page.content_security_policy,
                  k_base_policy + "; script-src 'self' " + openssl_sha256_source(k_script) + "; style-src 'self' 'nonce-" +
                      nonce + "'");

        std::string expected_body = k_page;
        // Every occurrence is replaced, not just the first; at is assigned in the loop condition
        // before it is used.
        for (std::size_t at; (at = expected_body.find(k_style_nonce_placeholder)) != std::string::npos;) {
            expected_body.replace(at, k_style_nonce_placeholder.size(), nonce);
        }
        EXPECT_EQ(page.body, expected_body);
    }
}

TEST_F(PageRequest, EveryLoadGetsAFreshNonceAndNeverThePlaceholder) {
    std::set<std::string> nonces;
    constexpr int k_loads = 64;
    // 64 loads must give 64 distinct nonces. An empty entry would mean the policy's nonce did not
    // have the expected form.
    for (int i = 0; i < k_loads; ++i) {
        const PageResponse page = serve("/index.html");
        EXPECT_EQ(page.body.find(k_style_nonce_placeholder), std::string::npos);
        EXPECT_EQ(page.content_security_policy->find(k_style_nonce_placeholder), std::string::npos);
        nonces.insert(policy_nonce(*page.content_security_policy));
    }
    EXPECT_EQ(nonces.size(), static_cast<std::size_t>(k_loads));
    EXPECT_EQ(nonces.count(""), 0U);
}

TEST_F(PageRequest, OnlyExactTablePathsAreServed) {
    // Each path reaches a table file only after stripping a query, fragment or slash, decoding,
    // normalising or folding case. None of that is done, so every one is not found and carries no
    // policy.
    for (const char* path : {"/favicon.png", "/index.html?v=2", "/index.html#top", "/assets/app.js?x", "index.html",
                             "//index.html", "/./index.html", "/assets/../index.html", "/../index.html",
                             "/assets/%2e%2e/index.html", "/%69ndex.html", "/INDEX.HTML", "/index.html/", "/assets",
                             "/assets/"}) {
        SCOPED_TRACE(path);
        const PageResponse response = serve(path);
        EXPECT_EQ(response.status, 404);
        EXPECT_FALSE(response.content_security_policy.has_value());
        EXPECT_EQ(response.body, "Not found");
    }
    // The view covers 12 characters, "/index.html" plus a NUL, so a lookup that stopped at the NUL
    // would find the page.
    EXPECT_EQ(serve(std::string_view("/index.html\0", 12)).status, 404);
}

TEST_F(PageRequest, OtherFilesComeDecompressedWithTheirTypeAndNoPolicy) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/assets/app.js", "text/javascript; charset=utf-8"},
        {"/assets/app.css", "text/css; charset=utf-8"},
        {"/assets/logo.svg", "image/svg+xml"},
    };
    // The content type follows the file extension, and only the page carries a policy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PageResponse response = serve(c.path);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.content_type, c.type);
        EXPECT_FALSE(response.content_security_policy.has_value());
    }
    // An asset's body is its decompressed original bytes.
    EXPECT_EQ(serve("/assets/app.js").body, k_script);
}

TEST_F(PageRequest, ADamagedEntryIsAnInternalErrorNotAPartialFile) {
    InMemoryTable damaged;
    // A hand-made stream with a declared size of 4 must be refused as a server error, not served.
    damaged.add_raw("/index.html", {0x1b, 0x03, 0x00}, 4);
    const PageResponse response = serve_page_request(damaged.table(), "/index.html", k_base_policy);
    EXPECT_EQ(response.status, 500);
    EXPECT_FALSE(response.content_security_policy.has_value());
}

TEST(EmbeddedPageRequest, TheBuiltPageIsServedWithItsRecordedHashesAndAFreshNonce) {
    // This overload serves from the build's embedded table, so the policy must contain every hash
    // the build recorded for the page.
    const PageResponse page = serve_page_request("/", k_base_policy);
    ASSERT_EQ(page.status, 200);
    ASSERT_TRUE(page.content_security_policy.has_value());
    const std::string& policy = *page.content_security_policy;
    const std::string nonce = policy_nonce(policy);
    ASSERT_FALSE(nonce.empty()) << policy;
    EXPECT_NE(page.body.find("nonce=\"" + nonce + "\""), std::string::npos);
    EXPECT_EQ(page.body.find(k_style_nonce_placeholder), std::string::npos);
    for (const std::string_view hash : script_hashes_for(embedded_page_assets(), "/index.html")) {
        EXPECT_NE(policy.find(std::string(hash)), std::string::npos) << policy;
    }
    EXPECT_EQ(policy.find("unsafe"), std::string::npos);
    EXPECT_EQ(serve_page_request("/favicon.png", k_base_policy).status, 404);
}

}  // namespace
}  // namespace quillomore::assets
