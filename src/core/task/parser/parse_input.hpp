#pragma once
// The built-in parser of typed commands: a note prefix, a routing tag and two relative due
// times ("in N m/h" and "tomorrow at 9"), without any outside service.

#include <optional>
#include <string_view>

#include "core/common/clock.hpp"
#include "core/common/instant.hpp"
#include "core/common/result.hpp"
#include "core/task/parser/command_parse_error.hpp"
#include "core/task/parser/parsed_command.hpp"

namespace quillomore::task::parser {

Result<ParsedCommand, CommandParseError> parse_input(std::string_view text, const Clock& clock);

// The due instant a text names relative to the clock's now (local time for "tomorrow at 9"),
// or nothing. A number too large for the instant range gives nothing.
std::optional<Instant> parse_relative_due_at(std::string_view text, const Clock& clock);

}  // namespace quillomore::task::parser
