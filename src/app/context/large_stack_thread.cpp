/*
 * Runs a caller's job on a new POSIX thread with a chosen stack size and blocks until it returns;
 * start-up builds the application context this way. The worker writes only the failed flag of a
 * Job record on the caller's stack, and the caller reads it after pthread_join.
 */
#include "app/context/large_stack_thread.hpp"

#include <pthread.h>

#include <cstring>

namespace quillomore::app {
namespace {

struct Job {
    const std::function<void()>* body;
    bool failed = false;
};

// Catching every exception keeps it from leaving the thread function, which would end the process
// through std::terminate.
void* run_job(void* raw) {
    Job* job = static_cast<Job*>(raw);
    try {
        (*job->body)();
    } catch (...) {
        job->failed = true;
    }
    return nullptr;
}

}  // namespace

Result<void, ThreadRunError> run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& job) {
    pthread_attr_t attr;
    if (const int rc = pthread_attr_init(&attr); rc != 0) {
        return err(ThreadRunError{ThreadRunFailure::cannot_create, std::strerror(rc)});
    }
    Job state{&job};
    pthread_t thread;
    int rc = pthread_attr_setstacksize(&attr, stack_bytes);
    if (rc == 0) rc = pthread_create(&thread, &attr, run_job, &state);
    pthread_attr_destroy(&attr);
    if (rc != 0) return err(ThreadRunError{ThreadRunFailure::cannot_create, std::strerror(rc)});
    pthread_join(thread, nullptr);
    if (state.failed) return err(ThreadRunError{ThreadRunFailure::job_failed, {}});
    return {};
}

Result<AppContext> build_app_context_on_startup_thread(const page_assets::AssetTable* assets) {
    std::optional<AppContext> context;
    const auto ran =
        run_on_thread_with_stack(kContextThreadStackBytes, [&] { context.emplace(make_app_context(assets)); });
    if (!ran) {
        if (ran.error().kind == ThreadRunFailure::cannot_create) {
            return err("unable to create thread with 8MiB stack: " + ran.error().system_text);
        }
        return err("Quillomore: the generated application context failed during creation");
    }
    // context holds a value here because a job that returned without throwing has emplaced it.
    return std::move(*context);
}

}  // namespace quillomore::app
