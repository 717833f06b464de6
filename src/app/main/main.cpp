// quillomore: the desktop reminder application.

#include "app/main/desktop_host.hpp"
#include "platform/gtk/script_engine_options.hpp"

int main() {
    // The chosen engine options become run_desktop's own environment, set only for this program's
    // processes.
    std::vector<std::string> engine_options = quillomore::gtk::choose_script_engine_options();
    return quillomore::app::run_desktop(std::move(engine_options));
}
