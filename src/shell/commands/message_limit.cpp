/*
 * Answers nothing when a message size fits the limit, or else the refusal text to send back.
 */
#include "shell/commands/message_limit.hpp"

namespace quillomore::shell::commands {

std::optional<std::string> refuse_oversized_message(std::size_t message_bytes) {
    // A message of exactly kMaxMessageBytes still passes.
    if (message_bytes <= kMaxMessageBytes) return std::nullopt;
    return "message of " + std::to_string(message_bytes) + " bytes refused: a message may hold at most " +
           std::to_string(kMaxMessageBytes) + " bytes";
}

}  // namespace quillomore::shell::commands
