#pragma once
// The deadline of the global pause of all reminders. It lives only in memory, so every launch
// starts without a pause. The application state owns one; the tray, the watcher and the
// commands share it.

#include <mutex>
#include <optional>

#include "core/common/instant.hpp"

namespace quillomore::notifications_snooze {

class NotificationsSnoozeDeadline {
public:
    // Replaces any deadline, sooner or later.
    void store(Instant until);
    void clear();
    // The deadline while it lies after `now`; a deadline at or before `now` is removed.
    std::optional<Instant> sync(Instant now);

private:
    // Held only to read or change the value; nothing else is ever done under it.
    std::mutex mutex_;
    std::optional<Instant> until_;
};

}  // namespace quillomore::notifications_snooze
