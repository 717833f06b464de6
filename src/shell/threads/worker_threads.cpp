/*
 * Runs one-shot jobs on threads of their own; finished workers set a shared flag, later starts
 * join and drop the flagged ones, and stop_and_join joins all the rest.
 */
#include "shell/threads/worker_threads.hpp"

#include <system_error>

namespace quillomore::shell {

bool WorkerThreads::start(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    reap_locked();
    auto ended = std::make_shared<bool>(false);
    try {
        std::thread thread([this, ended, job = std::move(job)] {
            job();
            // Set under mutex_ after the job returns, so a flagged worker has only its exit left
            // when reap_locked joins it.
            std::lock_guard done(mutex_);
            *ended = true;
        });
        workers_.push_back(Worker{std::move(thread), ended});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThreads::reap_locked() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (*it->ended) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void WorkerThreads::stop_and_join() {
    std::list<Worker> joining;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Joining happens outside the lock because each worker takes mutex_ to set its flag;
        // holding the lock while joining would deadlock.
        joining.swap(workers_);
    }
    for (Worker& worker : joining) worker.thread.join();
}

std::size_t WorkerThreads::running() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const Worker& worker : workers_) n += *worker.ended ? 0 : 1;
    return n;
}

}  // namespace quillomore::shell
