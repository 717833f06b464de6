#pragma once
// Text operations that follow Unicode rather than ASCII: typed commands may hold any script
// and any kind of blank.

#include <string>
#include <string_view>

namespace quillomore::task::parser {

// Full Unicode lower-casing (language-neutral, with context rules such as a final sigma).
// Bytes that are not valid UTF-8 come out as U+FFFD.
std::string unicode_lower(std::string_view utf8);

// Removes the code points with the Unicode White_Space property from both ends.
std::string_view trim_unicode_white_space(std::string_view utf8);

}  // namespace quillomore::task::parser
