/*
 * Ends the default-context GLib main loop on request. SIGINT, SIGTERM and exit_application each
 * queue a high-priority idle callback that copies the latest requested code into code_ and quits
 * the loop, and run then returns that code.
 */
#include "platform/gtk/gtk_lifecycle.hpp"

#include <glib-unix.h>

#include <atomic>
#include <csignal>

namespace quillomore::gtk {
namespace {

std::atomic<int> requested_code{0};

}  // namespace

GtkLifecycle::GtkLifecycle() : loop_(g_main_loop_new(nullptr, FALSE)) {
    sigint_ = g_unix_signal_add(SIGINT, on_signal, this);
    sigterm_ = g_unix_signal_add(SIGTERM, on_signal, this);
}

GtkLifecycle::~GtkLifecycle() {
    if (sigint_ != 0) g_source_remove(sigint_);
    if (sigterm_ != 0) g_source_remove(sigterm_);
    g_main_loop_unref(loop_);
}

gboolean GtkLifecycle::on_signal(gpointer self) {
    static_cast<GtkLifecycle*>(self)->exit_application(0);
    // Continuing keeps the signal source installed, so a later SIGINT or SIGTERM asks for the quit
    // again.
    return G_SOURCE_CONTINUE;
}

gboolean GtkLifecycle::quit_loop(gpointer self) {
    auto* lifecycle = static_cast<GtkLifecycle*>(self);
    // The code is read when the idle runs, so the latest code stored before then wins.
    lifecycle->code_ = requested_code.load();
    g_main_loop_quit(lifecycle->loop_);
    return G_SOURCE_REMOVE;
}

void GtkLifecycle::exit_application(int code) {
    requested_code = code;
    // Through the loop itself, so a quit asked for before the loop runs still ends it.
    g_idle_add_full(G_PRIORITY_HIGH, quit_loop, this, nullptr);
}

int GtkLifecycle::run() {
    g_main_loop_run(loop_);
    return code_;
}

}  // namespace quillomore::gtk
