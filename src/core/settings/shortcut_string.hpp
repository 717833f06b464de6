#pragma once
// The canonical text of a keyboard shortcut, as stored and as registered.

#include <string>
#include <string_view>

namespace quillomore {

// Splits at "+", trims Unicode white space from each piece, drops empty pieces, turns
// "command" and "meta" (any ASCII case) into "CmdOrCtrl" and joins with "+":
// " command + shift+K " -> "CmdOrCtrl+shift+K", "Meta++Space" -> "CmdOrCtrl+Space", "+ +" -> "".
std::string normalize_global_shortcut_string(std::string_view text);

}  // namespace quillomore
