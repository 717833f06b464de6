/*
 * Formats a shortcut text for the tray menu through the core's display formatter.
 */
#include "shell/tray/shortcut_glyphs.hpp"

#include "core/shortcut/shortcut_text.hpp"

namespace quillomore::shell::tray {

std::string format_shortcut_for_tray(std::string_view shortcut) { return shortcut::display_shortcut_text(shortcut); }

}  // namespace quillomore::shell::tray
