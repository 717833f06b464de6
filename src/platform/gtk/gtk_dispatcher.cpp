#include "platform/gtk/gtk_dispatcher.hpp"

#include "platform/gtk/ui_call/call_later.hpp"

namespace quillomore::gtk {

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
    call_later(std::move(job));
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
