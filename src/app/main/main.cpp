// quillomore: the desktop reminder application.

#include "app/main/desktop_host.hpp"
#include "platform/gtk/script_engine_options.hpp"

int main() {
    quillomore::gtk::choose_script_engine_options();
    return quillomore::app::run_desktop();
}
