#include "shell/tray/shortcut_glyphs.hpp"

#include <array>
#include <utility>

#include "core/common/unicode_text.hpp"

namespace quillomore::shell::tray {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kGlyphs{{
    {"Alt", "\u2325"},
    {"Option", "\u2325"},
    {"Meta", "\u2318"},
    {"Command", "\u2318"},
    {"CmdOrCtrl", "\u2318"},
    {"Shift", "\u21E7"},
    {"Ctrl", "\u2303"},
    {"Control", "\u2303"},
}};

std::string_view glyph_for(std::string_view token) {
    for (const auto& [name, glyph] : kGlyphs) {
        if (name == token) return glyph;
    }
    return token;
}

}  // namespace

std::string format_shortcut_for_tray(std::string_view shortcut) {
    std::string out;
    while (true) {
        const std::size_t plus = shortcut.find('+');
        const std::string_view part = text::trim(shortcut.substr(0, plus));
        if (!part.empty()) {
            if (!out.empty()) out += ' ';
            out += glyph_for(part);
        }
        if (plus == std::string_view::npos) break;
        shortcut.remove_prefix(plus + 1);
    }
    return out;
}

}  // namespace quillomore::shell::tray
