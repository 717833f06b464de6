/*
 * Answers a web-view request for an embedded page file: the path picks a table entry, which is
 * decompressed and typed by extension. An HTML page also gets one fresh style nonce, written into
 * its body and into its security policy. A missing entry answers 404, a damaged entry or a failed
 * nonce 500.
 */
#include "app/assets/page_request.hpp"

#include <iostream>

#include "app/assets/asset_decompression.hpp"
#include "app/assets/content_type.hpp"
#include "app/assets/page_policy.hpp"
#include "app/assets/style_nonce.hpp"

namespace quillomore::assets {
namespace {

constexpr std::string_view k_page_path = "/index.html";

PageResponse plain_text(int status, std::string text) {
    return PageResponse{status, "text/plain; charset=utf-8", std::move(text), std::nullopt};
}

// The cause goes only to standard error; the web view gets a generic body.
PageResponse server_fault(std::string_view path, const std::string& cause) {
    std::cerr << "Quillomore: cannot serve " << path << ": " << cause << '\n';
    return plain_text(500, "Internal error");
}

bool is_html_page(std::string_view content_type) { return content_type.starts_with("text/html"); }

}  // namespace

PageResponse serve_page_request(std::string_view path, std::string_view base_policy) {
    return serve_page_request(embedded_page_assets(), path, base_policy);
}

PageResponse serve_page_request(const AssetTable& table, std::string_view path, std::string_view base_policy) {
    // Only "" and "/" are rewritten; "/index.html" itself also matches directly.
    const std::string_view table_path = (path.empty() || path == "/") ? k_page_path : path;
    const EmbeddedAsset* asset = find_asset(table, table_path);
    if (asset == nullptr) return plain_text(404, "Not found");

    auto bytes = decompress_asset(*asset);
    if (!bytes) return server_fault(table_path, bytes.error());

    PageResponse response{200, std::string(content_type_for_path(table_path)), std::move(bytes).value(), std::nullopt};
    if (is_html_page(response.content_type)) {
        // One new nonce per load, used for both the body and the policy, so the inline styles of
        // this load carry the value its policy admits.
        auto nonce = fresh_style_nonce();
        if (!nonce) return server_fault(table_path, nonce.error());
        response.body = with_style_nonce(std::move(response.body), *nonce);
        response.content_security_policy =
            page_security_policy(base_policy, script_hashes_for(table, table_path), *nonce);
    }
    return response;
}

}  // namespace quillomore::assets
