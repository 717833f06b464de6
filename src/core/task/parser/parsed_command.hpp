#pragma once
// What the typed-command parser makes of one line of text.

#include <optional>
#include <string>

#include "core/common/instant.hpp"

namespace quillomore::task::parser {

enum class ParsedKind { Reminder, Note };

// The parts of a task creation request that typed text can carry; the note, the free-form
// fields and the escalation policy stay absent.
struct ParsedCommand {
    std::string title;
    ParsedKind kind = ParsedKind::Reminder;
    std::optional<Instant> due_at;
    // "apple:" at the start or "#apple" anywhere: the caller refuses such commands.
    bool apple_route = false;

    friend bool operator==(const ParsedCommand&, const ParsedCommand&) = default;
};

}  // namespace quillomore::task::parser
