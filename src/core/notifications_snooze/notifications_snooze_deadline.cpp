/*
 * Each method holds the one mutex for its whole body, so sync's test and removal of a passed
 * deadline happen as one step against store and clear.
 */
#include "core/notifications_snooze/notifications_snooze_deadline.hpp"

namespace quillomore::notifications_snooze {

void NotificationsSnoozeDeadline::store(Instant until) {
    std::lock_guard lock(mutex_);
    until_ = until;
}

void NotificationsSnoozeDeadline::clear() {
    std::lock_guard lock(mutex_);
    until_.reset();
}

std::optional<Instant> NotificationsSnoozeDeadline::sync(Instant now) {
    std::lock_guard lock(mutex_);
    if (until_ && *until_ <= now) until_.reset();
    return until_;
}

}  // namespace quillomore::notifications_snooze
