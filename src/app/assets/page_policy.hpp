#pragma once
// The Content-Security-Policy a page is served with: the application's base policy, with the
// page's script hashes added to script-src and the load's style nonce added to style-src.

#include <span>
#include <string>
#include <string_view>

namespace quillomore::assets {

// A directive the base policy already has is extended; a missing one starts from default-src's
// sources (or 'self' without a default-src), so the page is never allowed more than the base
// policy allows. 'unsafe-inline', 'unsafe-eval' and 'none' are dropped from the two extended
// directives: the page's inline style is allowed by its nonce and its script by its source.
// Directives are written back as "name source ...", joined with "; ".
std::string page_security_policy(std::string_view base_policy, std::span<const std::string_view> script_hashes,
                                 std::string_view style_nonce);

}  // namespace quillomore::assets
