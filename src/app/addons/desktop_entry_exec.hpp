#pragma once
// The Exec= value of a desktop entry: arguments quoted the way desktops split them again.
// Quoting happens in two layers: an argument with a reserved character goes in double quotes
// with `"`, `` ` ``, `$` and `\` escaped, a literal `%` is doubled, and the whole value then
// takes the escapes of any string value (`\\`, `\n`, `\t`, `\r`).

#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"

namespace quillomore::app {

// The value to write after "Exec=".
std::string desktop_exec_value(const std::vector<std::string>& arguments);

// The arguments of an Exec= value; fails on an unterminated quote or a bad escape.
Result<std::vector<std::string>> parse_desktop_exec_value(std::string_view value);

}  // namespace quillomore::app
