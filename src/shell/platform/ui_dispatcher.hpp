#pragma once
// Hands one-shot jobs to the UI thread. On the UI thread a job runs at once, before `post`
// returns; elsewhere it is queued and the caller does not wait.

#include <functional>

#include "core/common/result.hpp"

namespace quillomore::shell {

class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;
    virtual bool is_ui_thread() const = 0;
    // Fails (with the toolkit's text) only when the job cannot be handed over.
    virtual Status post(std::function<void()> job) = 0;
};

}  // namespace quillomore::shell
