#pragma once
// Small UTF-8 text helpers for outside text (provider replies, typed settings): Unicode white
// space trimming, Unicode lower case, lossy decoding and cutting on a character boundary.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillomore::text {

// The Unicode White_Space property.
bool is_unicode_whitespace(char32_t c);

// Removes Unicode white space from both ends. Invalid UTF-8 is never white space.
std::string_view trim(std::string_view s);
std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);

// Decodes the UTF-8 sequence starting at `pos`; answers the code point and its length, or a
// length of 0 when the bytes there are not a valid sequence.
struct Decoded {
    char32_t code_point;
    std::size_t length;
};
Decoded decode_at(std::string_view s, std::size_t pos);

// The full Unicode lower-case form (language-neutral).
std::string to_lower(std::string_view s);

// Valid UTF-8 text; each maximal invalid subsequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The longest prefix of at most `max_bytes` bytes that ends on a character boundary.
std::string_view prefix_on_boundary(std::string_view s, std::size_t max_bytes);

}  // namespace quillomore::text
