#pragma once
// A private X server (Xvfb) and a private session bus for the GTK service tests, started once
// per test process, so that no test touches the user's display or bus and test processes can
// run side by side.

#include <string>

namespace quillomore::gtk::testing {

// Starts both, points DISPLAY and DBUS_SESSION_BUS_ADDRESS at them, and removes
// WAYLAND_DISPLAY. Answers an error text, or the empty text on success.
std::string start_private_desktop();
void stop_private_desktop();

}  // namespace quillomore::gtk::testing
