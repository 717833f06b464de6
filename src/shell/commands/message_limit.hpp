#pragma once
// The largest command message any transport hands to the command layer. A real message is a
// few kilobytes; anything near this size is a fault or an attack, and is refused before it is
// parsed, stored or quoted back.

#include <cstddef>
#include <optional>
#include <string>

namespace quillomore::shell::commands {

inline constexpr std::size_t kMaxMessageBytes = std::size_t{1} << 20;  // 1 MiB

// Nothing for a message of at most kMaxMessageBytes; else the error text to answer, e.g.
// "message of 20971520 bytes refused: a message may hold at most 1048576 bytes".
std::optional<std::string> refuse_oversized_message(std::size_t message_bytes);

}  // namespace quillomore::shell::commands
