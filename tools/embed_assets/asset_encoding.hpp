#pragma once
// What the build stores for each page file: its brotli stream, and for a script, the
// security-policy source that admits exactly its bytes.

#include <string>
#include <string_view>

#include "core/common/result.hpp"

namespace quillomore::embed {

// Brotli at quality 11 (the densest), default window.
Result<std::string> brotli_compress(std::string_view bytes);

// "'sha256-" + Base64 of the SHA-256 digest of `bytes` + "'".
std::string sha256_policy_source(std::string_view bytes);

}  // namespace quillomore::embed
