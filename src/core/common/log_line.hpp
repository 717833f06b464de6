#pragma once
// Non-fatal failures: one line on standard error, written whole so that lines from several
// threads never interleave.

#include <string_view>

namespace quillomore {

// Writes "<area>: <text>\n" to standard error.
void log_line(std::string_view area, std::string_view text);

}  // namespace quillomore
