/*
 * Implements the headless dispatcher over one mutex that guards the queue, the UI thread id and
 * the refuse flag. The condition variable wakes run_until whenever another thread queues a job.
 */
#include "platform/headless/headless_dispatcher.hpp"

namespace quillomore::headless {

bool HeadlessDispatcher::is_ui_thread() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return std::this_thread::get_id() == ui_thread_;
}

// The refuse check comes first, so even posts from the UI thread are refused while it is set. A
// job from the UI thread runs after the lock is released, so it may post or drain without
// deadlocking.
Status HeadlessDispatcher::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (refuse_) return err("the UI thread does not take jobs");
        if (std::this_thread::get_id() != ui_thread_) {
            queue_.push_back(std::move(job));
            wake_.notify_all();
            return {};
        }
    }
    job();
    return {};
}

void HeadlessDispatcher::adopt_current_thread() {
    std::lock_guard<std::mutex> guard(mutex_);
    ui_thread_ = std::this_thread::get_id();
}

void HeadlessDispatcher::drain() {
    while (true) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so jobs that other threads queue meanwhile are taken up by this
        // same loop.
        job();
    }
}

bool HeadlessDispatcher::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        drain();
        if (done()) return true;
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits until a job arrives or the deadline passes. At the deadline it drains once more
        // and answers done(); with a zero limit it drains twice and returns at once.
        if (!wake_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) {
            lock.unlock();
            drain();
            return done();
        }
    }
}

void HeadlessDispatcher::refuse_posts(bool refuse) {
    std::lock_guard<std::mutex> guard(mutex_);
    refuse_ = refuse;
}

}  // namespace quillomore::headless
