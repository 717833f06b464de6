#pragma once
// The shortcut texts the global-shortcut facility accepts: modifiers and one key joined by
// "+", modifiers first, each part matched without regard to letter case and to blanks around
// it. Both platform implementations read texts with this one parser, so a text that works
// headless works under the toolkit too.
//
// Modifiers: CmdOrCtrl / CommandOrControl (the Control key here), Ctrl / Control, Shift,
// Alt / Option, Meta / Super / Cmd / Command (the Super key).
// Keys: A-Z, 0-9 (also as KeyA / Digit0 codes), F1-F24, Space, Enter / Return, Tab, Escape /
// Esc, Backspace, Delete, Insert, Home, End, PageUp, PageDown, ArrowUp / Up and the other
// arrows, and the punctuation keys by character or name (Minus, Equal, Comma, Period, Slash,
// Semicolon, Quote, BracketLeft, BracketRight, Backslash, Backquote).

#include <string>
#include <string_view>

#include "core/common/result.hpp"

namespace quillomore::shell {

struct ShortcutCombo {
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
    std::string key;  // canonical key name, e.g. "K", "Space", "F5", "Slash"

    friend bool operator==(const ShortcutCombo&, const ShortcutCombo&) = default;
};

// Errors name what is wrong, e.g. "empty shortcut" or "unknown key `Spcae` in shortcut
// `Ctrl+Spcae`".
Result<ShortcutCombo> parse_shortcut_text(std::string_view text);

}  // namespace quillomore::shell
