#pragma once
// Who made a bridge call: the window, whether it came from that window's main frame, and the
// address of the page that made it. Framework calls are checked against it.

#include <string>

namespace quillomore::shell {

struct CallOrigin {
    std::string window_label;  // "main" for the application's window
    bool main_frame = false;
    std::string page_url;  // e.g. "quillomore://localhost/index.html"
};

}  // namespace quillomore::shell
