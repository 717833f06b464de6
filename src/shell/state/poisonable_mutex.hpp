#pragma once
// A value behind a mutex that remembers a failed critical section. A section that ends by an
// exception marks the lock poisoned (the exception goes on to the caller, the mutex is
// released); from then on every locker is refused, so no one works on a value that a failure
// may have left half-changed.

#include <atomic>
#include <mutex>
#include <type_traits>
#include <utility>

#include "core/common/result.hpp"

namespace quillomore::shell {

struct LockPoisoned {};

template <class T>
class PoisonableMutex {
public:
    template <class... Args>
    explicit PoisonableMutex(Args&&... args) : value_(std::forward<Args>(args)...) {}

    PoisonableMutex(const PoisonableMutex&) = delete;
    PoisonableMutex& operator=(const PoisonableMutex&) = delete;

    // Runs `section(value)` under the lock; answers its result, or LockPoisoned without
    // running it.
    template <class Section>
    auto with_lock(Section&& section) -> Result<std::invoke_result_t<Section, T&>, LockPoisoned> {
        using R = std::invoke_result_t<Section, T&>;
        std::lock_guard<std::mutex> guard(mutex_);
        if (poisoned_.load()) return err(LockPoisoned{});
        try {
            if constexpr (std::is_void_v<R>) {
                std::forward<Section>(section)(value_);
                return Result<void, LockPoisoned>{};
            } else {
                return Result<R, LockPoisoned>(std::forward<Section>(section)(value_));
            }
        } catch (...) {
            poisoned_.store(true);
            throw;
        }
    }

    bool poisoned() const { return poisoned_.load(); }

private:
    std::mutex mutex_;
    std::atomic<bool> poisoned_{false};
    T value_;
};

}  // namespace quillomore::shell
