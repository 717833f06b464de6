#pragma once
// UTF-8 well-formedness, for texts that cross into JSON or must be valid path text.

#include <string_view>

namespace quillomore {

// True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequence.
bool is_valid_utf8(std::string_view text);

}  // namespace quillomore
