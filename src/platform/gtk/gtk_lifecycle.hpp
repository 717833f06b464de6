#pragma once
// The end of the application under GTK: the tray's quit item, SIGINT and SIGTERM all end the
// main loop, and the process then exits with the code given (0 for the signals).

#include <glib.h>

#include <optional>

#include "shell/platform/app_lifecycle.hpp"
#include "shell/platform/haptics.hpp"

namespace quillomore::gtk {

class GtkLifecycle final : public shell::AppLifecycle {
public:
    GtkLifecycle();
    ~GtkLifecycle() override;
    GtkLifecycle(const GtkLifecycle&) = delete;
    GtkLifecycle& operator=(const GtkLifecycle&) = delete;

    // Any thread: the loop ends on the UI thread.
    void exit_application(int code) override;

    // Runs the main loop until the application is asked to end; answers the code asked for.
    int run();

private:
    static gboolean on_signal(gpointer self);
    static gboolean quit_loop(gpointer self);

    GMainLoop* loop_;
    guint sigint_ = 0;
    guint sigterm_ = 0;
    int code_ = 0;
};

// No haptic hardware on this desktop: the pulse does nothing.
class NoHaptics final : public shell::Haptics {
public:
    void haptic_pulse() override {}
};

}  // namespace quillomore::gtk
