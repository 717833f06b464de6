#pragma once
// The UI thread under GTK: the thread that runs the default main context's loop (the one that
// built this dispatcher). Jobs from other threads are queued on the default context; a query
// from another thread waits for its answer, and is released with an error once the loop has
// stopped taking work, so a thread joined at shutdown never waits for a loop that is gone.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/common/result.hpp"
#include "shell/platform/ui_dispatcher.hpp"

namespace quillomore::gtk {

inline constexpr const char* kUiThreadStopped = "the UI thread has stopped";

class GtkDispatcher final : public shell::UiDispatcher {
public:
    GtkDispatcher() : ui_thread_(std::this_thread::get_id()) {}

    bool is_ui_thread() const override { return std::this_thread::get_id() == ui_thread_; }
    Status post(std::function<void()> job) override;

    // From here on, posts are refused and waiting queries are released.
    void stop_taking_work();

    // Runs `job` on the UI thread and answers its result: at once on the UI thread, else by
    // waiting for the loop to run it. Nothing when the loop has stopped taking work.
    template <class T>
    std::optional<T> query(std::function<T()> job);

private:
    std::thread::id ui_thread_;
    mutable std::mutex mutex_;
    bool stopped_ = false;
    std::condition_variable stopped_changed_;
};

template <class T>
std::optional<T> GtkDispatcher::query(std::function<T()> job) {
    if (is_ui_thread()) return job();
    // Shared with the job, which may still be queued when the waiter gives up.
    struct Slot {
        std::mutex mutex;
        std::optional<T> value;
        bool finished = false;
    };
    auto slot = std::make_shared<Slot>();
    Status posted = post([slot, job = std::move(job)] {
        T value = job();
        std::lock_guard lock(slot->mutex);
        slot->value = std::move(value);
        slot->finished = true;
    });
    if (!posted) return std::nullopt;
    std::unique_lock lock(mutex_);
    while (true) {
        {
            std::lock_guard inner(slot->mutex);
            if (slot->finished) return std::move(slot->value);
        }
        if (stopped_) return std::nullopt;
        stopped_changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
}

}  // namespace quillomore::gtk
