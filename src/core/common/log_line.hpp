#pragma once
// Non-fatal failures: one line on standard error, written whole so that lines from several
// threads never interleave.

#include <string_view>

namespace quillomore {

// Writes "Quillomore: " and `message` as one line: for the application's own texts.
void log_line(std::string_view message);
// Writes "<area>: <text>" as one line: for a component's failure ("tray: ...").
void log_line(std::string_view area, std::string_view text);

}  // namespace quillomore
