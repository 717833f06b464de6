#pragma once
// Runs one job on a thread of its own with a stack of a chosen size and waits for it. Start-up
// builds the application context this way, on 8 MiB.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "app/context/app_context.hpp"
#include "core/common/result.hpp"

namespace quillomore::app {

inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;

enum class ThreadRunFailure {
    cannot_create,  // the thread could not be started; `system_text` says why
    job_failed,     // the job ended by throwing
};

struct ThreadRunError {
    ThreadRunFailure kind;
    std::string system_text;
};

Result<void, ThreadRunError> run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& job);

// The context built on its 8 MiB thread. On failure the error is the one line start-up writes to
// standard error before it exits with status 101.
Result<AppContext> build_app_context_on_startup_thread(const page_assets::AssetTable* assets);

}  // namespace quillomore::app
