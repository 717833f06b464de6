#pragma once
// The nonce that lets a page's own inline style through its security policy. The built page
// carries a placeholder in place of it; every load gets a fresh one.

#include <string>
#include <string_view>

#include "core/common/result.hpp"

namespace quillomore::assets {

inline constexpr std::string_view k_style_nonce_placeholder = "__QUILLOMORE_STYLE_NONCE__";

// 16 random bytes from the system's generator, in standard Base64 (24 characters).
Result<std::string> fresh_style_nonce();

// Every occurrence of the placeholder in `page` becomes `nonce`.
std::string with_style_nonce(std::string page, std::string_view nonce);

}  // namespace quillomore::assets
