// The GTK service tests run inside a private desktop of their own, with GTK started once.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
// Last: Xlib's macros (None, Bool, Status) clash with the test framework's names.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gtk/private_desktop.hpp"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    const std::string failed = quillomore::gtk::testing::start_private_desktop();
    if (!failed.empty()) {
        std::fprintf(stderr, "gtk service tests: %s\n", failed.c_str());
        quillomore::gtk::testing::stop_private_desktop();
        return 1;
    }
    ::setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus on the private one
    // The tests talk to the X server from helper threads over connections of their own.
    XInitThreads();
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "gtk service tests: GTK cannot open the private display\n");
        quillomore::gtk::testing::stop_private_desktop();
        return 1;
    }
    const int status = RUN_ALL_TESTS();
    quillomore::gtk::testing::stop_private_desktop();
    return status;
}
