#pragma once
// The UI thread of the headless platform: the thread that created the dispatcher (or adopted
// it). Jobs posted from there run at once; jobs from other threads wait in a queue until the
// UI thread drains it.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "shell/platform/ui_dispatcher.hpp"

namespace quillomore::headless {

class HeadlessDispatcher final : public shell::UiDispatcher {
public:
    HeadlessDispatcher() : ui_thread_(std::this_thread::get_id()) {}

    bool is_ui_thread() const override;
    Status post(std::function<void()> job) override;

    // Makes the calling thread the UI thread.
    void adopt_current_thread();
    // On the UI thread: runs every queued job, also those queued by the jobs themselves.
    void drain();
    // On the UI thread: runs queued jobs as they come until `done()` holds or `limit` passes;
    // answers whether `done()` held.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // While set, `post` refuses every job (a toolkit that cannot take work).
    void refuse_posts(bool refuse);

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::thread::id ui_thread_;
    bool refuse_ = false;
};

}  // namespace quillomore::headless
