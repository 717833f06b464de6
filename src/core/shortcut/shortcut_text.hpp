#pragma once
// Keyboard shortcut texts, in every form the application meets them: modifier names and one
// key joined by "+", modifiers first. This one module splits them, normalises them for the
// settings file, reads them into a key combination, translates a combination into the X11
// accelerator that the key grabs take, and shows them in the tray menu.
//
// Every reader splits at each "+" and trims Unicode white space around each part.
//
// Modifiers (any ASCII case when read): CmdOrCtrl / CommandOrControl (the Control key here),
// Ctrl / Control, Shift, Alt / Option, Meta / Super / Cmd / Command (the Super key).
// Keys: A-Z, 0-9 (also as KeyA / Digit0 codes), F1-F24, Space, Enter / Return, Tab, Escape /
// Esc, Backspace, Delete, Insert, Home, End, PageUp, PageDown, ArrowUp / Up and the other
// arrows, and the punctuation keys by character or name (Minus, Equal, Comma, Period, Slash,
// Semicolon, Quote, BracketLeft, BracketRight, Backslash, Backquote).

#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"

namespace quillomore::shortcut {

struct ShortcutCombo {
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
    std::string key;  // canonical key name, e.g. "K", "Space", "F5", "Slash"

    friend bool operator==(const ShortcutCombo&, const ShortcutCombo&) = default;
};

// The parts between the "+" signs, each trimmed of Unicode white space; empty parts stay.
std::vector<std::string_view> split_shortcut_parts(std::string_view text);

// The canonical text as stored and registered: empty parts dropped, "command" and "meta" (any
// ASCII case) turned into "CmdOrCtrl", the rest kept as typed, joined with "+":
// " command + shift+K " -> "CmdOrCtrl+shift+K", "Meta++Space" -> "CmdOrCtrl+Space", "+ +" -> "".
std::string normalize_global_shortcut_string(std::string_view text);

// Errors name what is wrong, e.g. "empty shortcut" or "unknown key `Spcae` in shortcut
// `Ctrl+Spcae`".
Result<ShortcutCombo> parse_shortcut_text(std::string_view text);

// The combination as an X11 accelerator: "<Control><Shift><Alt><Super>" as held, then the
// key's keysym name ("k", "space", "Return", "Page_Up", "F5", "slash").
std::string x11_accelerator(const ShortcutCombo& combo);

// The text shown for a shortcut on this desktop: empty parts dropped, each part replaced by
// its display name (exact, case-sensitive: "CmdOrCtrl", "Ctrl", "Control" -> "Ctrl";
// "Meta", "Command" -> "Cmd"; "Alt", "Option" -> "Alt"; "Shift" -> "Shift"; any other part
// unchanged), joined with one space: "CmdOrCtrl+Shift+Space" gives "Ctrl Shift Space".
std::string display_shortcut_text(std::string_view text);

}  // namespace quillomore::shortcut
