#pragma once
// One line on standard error for a failure the program carries on after.

#include <string_view>

namespace quillomore {

// Writes "Quillomore: " and `message` as one line.
void log_line(std::string_view message);

}  // namespace quillomore
