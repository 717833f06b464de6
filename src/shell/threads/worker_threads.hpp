#pragma once
// The short-lived worker threads of the application (each AI parse runs on one). The owner
// joins them all before the objects they use go away; after `stop_and_join` starts, no new
// worker is started.

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace quillomore::shell {

class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    ~WorkerThreads() { stop_and_join(); }

    // Runs `job` on a thread of its own; false when it cannot start or the owner is stopping.
    bool start(std::function<void()> job);
    // Refuses further starts and waits for every started worker to end.
    void stop_and_join();
    // Workers started and not yet ended.
    std::size_t running() const;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> ended;  // written under mutex_
    };
    void reap_locked();

    mutable std::mutex mutex_;
    std::list<Worker> workers_;
    bool stopping_ = false;
};

}  // namespace quillomore::shell
