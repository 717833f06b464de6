/*
 * Parses a shortcut text such as "Ctrl + Shift + k" into a ShortcutCombo. The text is split on
 * every '+', and each part is trimmed of blanks. Every part but the last must be a modifier name,
 * matched without regard to case, and the last is turned into a canonical key name. Error messages
 * quote the caller's original text. Because '+' always splits, a plus key cannot be written:
 * "Ctrl++" ends in an empty part and is refused.
 */
#include "shell/platform/shortcut_text.hpp"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace quillomore::shell {
namespace {

// Lowers ASCII letters only, through unsigned char so that bytes above 127 are not passed as
// negative values.
std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Answers false when `part` is no modifier name.
bool apply_modifier(const std::string& part, ShortcutCombo& combo) {
    // These names all set the control flag. A repeated modifier just sets its flag again, so
    // "Ctrl+Control+K" is accepted.
    if (part == "cmdorctrl" || part == "commandorcontrol" || part == "cmdorcontrol" || part == "commandorctrl" ||
        part == "ctrl" || part == "control") {
        combo.control = true;
    } else if (part == "shift") {
        combo.shift = true;
    } else if (part == "alt" || part == "option") {
        combo.alt = true;
    } else if (part == "meta" || part == "super" || part == "cmd" || part == "command") {
        combo.super = true;
    } else {
        return false;
    }
    return true;
}

// Maps lowercase spellings to canonical names. Several spellings share one name, for example "esc"
// and "escape" both give "Escape", and "-" and "minus" both give "Minus".
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kNamedKeys{{
    {"space", "Space"},         {"enter", "Enter"},           {"return", "Enter"},
    {"tab", "Tab"},             {"escape", "Escape"},         {"esc", "Escape"},
    {"backspace", "Backspace"}, {"delete", "Delete"},         {"insert", "Insert"},
    {"home", "Home"},           {"end", "End"},               {"pageup", "PageUp"},
    {"pagedown", "PageDown"},   {"arrowup", "ArrowUp"},       {"up", "ArrowUp"},
    {"arrowdown", "ArrowDown"}, {"down", "ArrowDown"},        {"arrowleft", "ArrowLeft"},
    {"left", "ArrowLeft"},      {"arrowright", "ArrowRight"}, {"right", "ArrowRight"},
    {"minus", "Minus"},         {"-", "Minus"},               {"equal", "Equal"},
    {"=", "Equal"},             {"comma", "Comma"},           {",", "Comma"},
    {"period", "Period"},       {".", "Period"},              {"slash", "Slash"},
    {"/", "Slash"},             {"semicolon", "Semicolon"},   {";", "Semicolon"},
    {"quote", "Quote"},         {"'", "Quote"},               {"bracketleft", "BracketLeft"},
    {"[", "BracketLeft"},       {"bracketright", "BracketRight"}, {"]", "BracketRight"},
    {"backslash", "Backslash"},
}};

std::string canonical_key(const std::string& lower) {
    // Backslash and backquote are matched here, before the table lookup.
    if (lower == "\\") return "Backslash";
    if (lower == "backquote" || lower == "`") return "Backquote";
    for (const auto& [name, canonical] : kNamedKeys) {
        if (lower == name) return std::string(canonical);
    }
    std::string_view s = lower;
    // Prefixed forms are reduced to their single character, for example "keya" becomes "a" and
    // "digit5" becomes "5"; "keyab" is left whole.
    if (s.size() == 4 && s.substr(0, 3) == "key" && std::isalpha(static_cast<unsigned char>(s[3]))) s.remove_prefix(3);
    if (s.size() == 6 && s.substr(0, 5) == "digit" && std::isdigit(static_cast<unsigned char>(s[5]))) s.remove_prefix(5);
    // A single letter or digit becomes its uppercase form, for example "k" gives "K".
    if (s.size() == 1 && std::isalnum(static_cast<unsigned char>(s[0]))) {
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))));
    }
    // Function keys run from F1 to F24. "f12" gives "F12", while "f0", "f25", "f01" and "f1x" are
    // all refused.
    if (s.size() >= 2 && s.size() <= 3 && s[0] == 'f') {
        int n = 0;
        for (char c : s.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return {};
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 24 && s[1] != '0') return "F" + std::to_string(n);
    }
    // An empty answer means "unknown key"; the caller turns it into an error.
    return {};
}

}  // namespace

Result<ShortcutCombo> parse_shortcut_text(std::string_view text) {
    // A text made only of blanks is refused before any splitting.
    if (trim_blanks(text).empty()) return err("empty shortcut");
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = text.find('+', start);
        // The last part runs to the end of the text. For example, "Ctrl + Shift + k" splits into
        // "Ctrl", "Shift" and "k".
        parts.push_back(trim_blanks(text.substr(start, plus == std::string_view::npos ? text.size() - start : plus - start)));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    ShortcutCombo combo;
    // Checks every part except the last. A text with no '+' has one part, so it has no modifiers.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        // An empty middle part comes from input such as "Ctrl++K" or a leading '+'.
        if (parts[i].empty()) return err("empty part in shortcut `" + std::string(text) + "`");
        if (!apply_modifier(lower_ascii(parts[i]), combo)) {
            return err("unknown modifier `" + std::string(parts[i]) + "` in shortcut `" + std::string(text) + "`");
        }
    }
    const std::string_view key = parts.back();
    // A trailing '+', as in "Ctrl+", leaves the last part empty.
    if (key.empty()) return err("missing key in shortcut `" + std::string(text) + "`");
    combo.key = canonical_key(lower_ascii(key));
    if (combo.key.empty()) return err("unknown key `" + std::string(key) + "` in shortcut `" + std::string(text) + "`");
    return combo;
}

}  // namespace quillomore::shell
