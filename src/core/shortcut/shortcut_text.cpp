/*
 * Splits shortcut texts into parts and serves four uses of them. normalize_global_shortcut_string
 * and display_shortcut_text rewrite the parts as text. parse_shortcut_text requires every part but
 * the last to name a modifier in kModifiers and the last to resolve through canonical_key, giving
 * a ShortcutCombo. x11_accelerator turns that combo back into text, with keysym_of mapping the key
 * through kNamedKeys. Modifier lookup when parsing ignores ASCII case, while display matching is
 * exact.
 */
#include "core/shortcut/shortcut_text.hpp"

#include <array>
#include <cctype>

#include "core/common/unicode_text.hpp"

namespace quillomore::shortcut {
namespace {

// The lengths must match first; each byte then goes to std::tolower as unsigned char, which keeps
// bytes above 127 out of undefined behaviour.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

enum class Role { Control, Shift, Alt, Super };

struct ModifierName {
    std::string_view name;
    Role role;
    std::string_view shown;  // empty: shown as written
};

constexpr std::array<ModifierName, 13> kModifiers{{
    {"CmdOrCtrl", Role::Control, "Ctrl"},
    {"CommandOrControl", Role::Control, {}},
    {"CmdOrControl", Role::Control, {}},
    {"CommandOrCtrl", Role::Control, {}},
    {"Ctrl", Role::Control, "Ctrl"},
    {"Control", Role::Control, "Ctrl"},
    {"Shift", Role::Shift, "Shift"},
    {"Alt", Role::Alt, "Alt"},
    {"Option", Role::Alt, "Alt"},
    {"Meta", Role::Super, "Cmd"},
    {"Command", Role::Super, "Cmd"},
    {"Super", Role::Super, {}},
    {"Cmd", Role::Super, {}},
}};

struct NamedKey {
    std::string_view canonical;
    std::string_view keysym;
    std::string_view alias;  // a second accepted spelling, or empty
};

constexpr std::array<NamedKey, 26> kNamedKeys{{
    {"Space", "space", {}},
    {"Enter", "Return", "return"},
    {"Tab", "Tab", {}},
    {"Escape", "Escape", "esc"},
    {"Backspace", "BackSpace", {}},
    {"Delete", "Delete", {}},
    {"Insert", "Insert", {}},
    {"Home", "Home", {}},
    {"End", "End", {}},
    {"PageUp", "Page_Up", {}},
    {"PageDown", "Page_Down", {}},
    {"ArrowUp", "Up", "up"},
    {"ArrowDown", "Down", "down"},
    {"ArrowLeft", "Left", "left"},
    {"ArrowRight", "Right", "right"},
    {"Minus", "minus", "-"},
    {"Equal", "equal", "="},
    {"Comma", "comma", ","},
    {"Period", "period", "."},
    {"Slash", "slash", "/"},
    {"Semicolon", "semicolon", ";"},
    {"Quote", "apostrophe", "'"},
    {"BracketLeft", "bracketleft", "["},
    {"BracketRight", "bracketright", "]"},
    {"Backslash", "backslash", "\\"},
    {"Backquote", "grave", "`"},
}};

// A linear search over the thirteen names returns a pointer into the static table, or nullptr when
// no name matches in any ASCII case.
const ModifierName* modifier_named(std::string_view part) {
    for (const ModifierName& m : kModifiers) {
        if (equals_ignoring_ascii_case(part, m.name)) return &m;
    }
    return nullptr;
}

bool is_f_key(std::string_view s) {
    // Rejects "F", anything longer than three characters and a leading zero such as "F0" or "F05".
    // The digits must then give 1 to 24, so "f12" passes and "F25" fails.
    if (s.size() < 2 || s.size() > 3 || (s[0] != 'F' && s[0] != 'f') || s[1] == '0') return false;
    int n = 0;
    for (char c : s.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 24;
}

std::string canonical_key(std::string_view part) {
    // Named keys and their aliases are tried first, so "return" gives "Enter" and "-" gives
    // "Minus" before the single-character rule sees them.
    for (const NamedKey& k : kNamedKeys) {
        if (equals_ignoring_ascii_case(part, k.canonical) || (!k.alias.empty() && equals_ignoring_ascii_case(part, k.alias))) {
            return std::string(k.canonical);
        }
    }
    std::string_view s = part;
    // "KeyA" loses its prefix and continues as "A", while "Key5" keeps it, since the fourth
    // character must be a letter.
    if (s.size() == 4 && equals_ignoring_ascii_case(s.substr(0, 3), "key") && std::isalpha(static_cast<unsigned char>(s[3]))) {
        s.remove_prefix(3);
    }
    if (s.size() == 6 && equals_ignoring_ascii_case(s.substr(0, 5), "digit") && std::isdigit(static_cast<unsigned char>(s[5]))) {
        s.remove_prefix(5);
    }
    // A single letter or digit comes back upper-cased, so "k" gives "K" and "7" gives "7".
    if (s.size() == 1 && std::isalnum(static_cast<unsigned char>(s[0]))) {
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))));
    }
    if (is_f_key(s)) {
        std::string name(1, 'F');
        name.append(s.substr(1));
        return name;
    }
    return {};
}

std::string keysym_of(const std::string& key) {
    for (const NamedKey& k : kNamedKeys) {
        if (key == k.canonical) return std::string(k.keysym);
    }
    // Single-character keys here are upper-case letters or digits, and the keysym is the
    // lower-case form, so "K" becomes "k".
    if (key.size() == 1) return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
    return key;  // F1-F24 carry their keysym names already
}

}  // namespace

// "Ctrl++K" gives "Ctrl", "" and "K"; an empty text gives one empty part.
std::vector<std::string_view> split_shortcut_parts(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t plus = text.find('+');
        parts.push_back(text::trim(text.substr(0, plus)));
        if (plus == std::string_view::npos) break;
        text.remove_prefix(plus + 1);
    }
    return parts;
}

std::string normalize_global_shortcut_string(std::string_view text) {
    std::string out;
    for (std::string_view part : split_shortcut_parts(text)) {
        if (part.empty()) continue;
        if (!out.empty()) out += '+';
        if (equals_ignoring_ascii_case(part, "command") || equals_ignoring_ascii_case(part, "meta")) {
            out += "CmdOrCtrl";
        } else {
            out += part;
        }
    }
    return out;
}

Result<ShortcutCombo> parse_shortcut_text(std::string_view text) {
    if (text::trim(text).empty()) return err("empty shortcut");
    const std::vector<std::string_view> parts = split_shortcut_parts(text);
    ShortcutCombo combo;
    // Every part except the last must be a modifier; repeating one, as in "Ctrl+Control+K", just
    // sets the same flag again.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].empty()) return err("empty part in shortcut `" + std::string(text) + "`");
        const ModifierName* modifier = modifier_named(parts[i]);
        if (modifier == nullptr) {
            return err("unknown modifier `" + std::string(parts[i]) + "` in shortcut `" + std::string(text) + "`");
        }
        switch (modifier->role) {
            case Role::Control: combo.control = true; break;
            case Role::Shift: combo.shift = true; break;
            case Role::Alt: combo.alt = true; break;
            case Role::Super: combo.super = true; break;
        }
    }
    // parts is never empty, because split_shortcut_parts pushes at least one part before it can
    // stop, so back() is valid.
    const std::string_view key = parts.back();
    if (key.empty()) return err("missing key in shortcut `" + std::string(text) + "`");
    combo.key = canonical_key(key);
    // A modifier in the key position, as in "Ctrl+Shift", fails here with unknown key `Shift`.
    if (combo.key.empty()) return err("unknown key `" + std::string(key) + "` in shortcut `" + std::string(text) + "`");
    return combo;
}

std::string x11_accelerator(const ShortcutCombo& combo) {
    std::string out;
    // Flags are written in this fixed order whatever order the text used, so "Shift+Ctrl+K" and
    // "Ctrl+Shift+K" give the same accelerator.
    if (combo.control) out += "<Control>";
    if (combo.shift) out += "<Shift>";
    if (combo.alt) out += "<Alt>";
    if (combo.super) out += "<Super>";
    return out + keysym_of(combo.key);
}

std::string display_shortcut_text(std::string_view text) {
    std::string out;
    for (std::string_view part : split_shortcut_parts(text)) {
        if (part.empty()) continue;
        if (!out.empty()) out += ' ';
        std::string_view shown = part;
        for (const ModifierName& m : kModifiers) {
            // The names in the table are distinct, so at most one entry matches. A part that
            // matches none, or whose shown is empty such as "Super", is kept as written.
            if (part == m.name && !m.shown.empty()) shown = m.shown;
        }
        out += shown;
    }
    return out;
}

}  // namespace quillomore::shortcut
