#pragma once
// The answer to one request of the web view for a page file of the quillomore scheme.

#include <optional>
#include <string>
#include <string_view>

#include "app/assets/asset_table.hpp"

namespace quillomore::assets {

struct PageResponse {
    int status = 404;  // 200; 404 for a path not in the table; 500 for a damaged build
    std::string content_type;
    std::string body;
    // Only for an HTML page: the full Content-Security-Policy text to send with it.
    std::optional<std::string> content_security_policy;
};

// `path` is the request's path as it arrived, without scheme and host ("/index.html"). "/" (and
// the empty path) is the page "/index.html"; any other path must match a table entry exactly,
// so a query, a fragment, an encoded character or a ".." segment answers 404. An HTML page is
// served with `base_policy` plus its recorded script hashes and a fresh style nonce, which also
// replaces every style-nonce placeholder in the body.
PageResponse serve_page_request(std::string_view path, std::string_view base_policy);

// The same, from a given table.
PageResponse serve_page_request(const AssetTable& table, std::string_view path, std::string_view base_policy);

}  // namespace quillomore::assets
