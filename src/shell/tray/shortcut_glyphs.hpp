#pragma once
// The quick-capture shortcut as the tray menu shows it: modifier glyphs and the key.

#include <string>
#include <string_view>

namespace quillomore::shell::tray {

// Splits at every "+", trims each part, drops empty parts, replaces the modifier names
// (exact, case-sensitive: "Alt"/"Option" ⌥, "Meta"/"Command"/"CmdOrCtrl" ⌘, "Shift" ⇧,
// "Ctrl"/"Control" ⌃) and joins with one space: "CmdOrCtrl+Shift+Space" gives "⌘ ⇧ Space".
std::string format_shortcut_for_tray(std::string_view shortcut);

}  // namespace quillomore::shell::tray
