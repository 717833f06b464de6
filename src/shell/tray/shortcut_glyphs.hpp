#pragma once
// The quick-capture shortcut as the tray menu shows it.

#include <string>
#include <string_view>

namespace quillomore::shell::tray {

// The desktop's display form of the shortcut text (see core/shortcut/shortcut_text.hpp):
// "CmdOrCtrl+Shift+Space" gives "Ctrl Shift Space".
std::string format_shortcut_for_tray(std::string_view shortcut);

}  // namespace quillomore::shell::tray
