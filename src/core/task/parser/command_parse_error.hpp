/*
 * Gives each of the three failures two fixed strings: display returns the lower-case sentence
 * meant for the person typing, and debug_name returns the enumerator's own name.
 */
#pragma once
// Why a typed command could not become a task.

#include <string_view>

namespace quillomore::task::parser {

enum class CommandParseError { EmptyInput, EmptyNoteTitle, AmbiguousRelativeTime };

constexpr std::string_view display(CommandParseError e) {
    switch (e) {
        case CommandParseError::EmptyInput: return "command is empty";
        case CommandParseError::EmptyNoteTitle: return "missing reminder details after note prefix";
        case CommandParseError::AmbiguousRelativeTime: return "could not parse relative time from command";
    }
    // Reached only for a value outside the enumerators, for instance one produced by a cast.
    return "";
}

constexpr std::string_view debug_name(CommandParseError e) {
    switch (e) {
        case CommandParseError::EmptyInput: return "EmptyInput";
        case CommandParseError::EmptyNoteTitle: return "EmptyNoteTitle";
        case CommandParseError::AmbiguousRelativeTime: return "AmbiguousRelativeTime";
    }
    return "";
}

}  // namespace quillomore::task::parser
