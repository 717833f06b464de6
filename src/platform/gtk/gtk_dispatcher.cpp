#include "platform/gtk/gtk_dispatcher.hpp"

#include <glib.h>

namespace quillomore::gtk {
namespace {

gboolean run_job(gpointer data) {
    auto* job = static_cast<std::function<void()>*>(data);
    (*job)();
    return G_SOURCE_REMOVE;
}

void free_job(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

Status GtkDispatcher::post(std::function<void()> job) {
    if (is_ui_thread()) {
        job();
        return {};
    }
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return err(std::string(kUiThreadStopped));
    }
    // Always queued, never run on the calling thread: g_main_context_invoke would run it right
    // here whenever the loop is not running at that moment.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, run_job, new std::function<void()>(std::move(job)), free_job);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
    return {};
}

void GtkDispatcher::stop_taking_work() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopped_changed_.notify_all();
}

}  // namespace quillomore::gtk
