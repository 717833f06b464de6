#pragma once
// The one due test of the shell: a task is due when it is open, has a due time and that time
// is not later than now, to the nanosecond. Its kind plays no part.

#include <vector>

#include "core/common/instant.hpp"
#include "core/task/task_model.hpp"

namespace quillomore::shell {

inline bool is_due(const task::TaskItem& task, Instant now) {
    return !task.acknowledged_at && task.due_at && *task.due_at <= now;
}

// The first due task in list order, or nullptr.
inline const task::TaskItem* first_due_task(const std::vector<task::TaskItem>& tasks, Instant now) {
    for (const task::TaskItem& t : tasks) {
        if (is_due(t, now)) return &t;
    }
    return nullptr;
}

}  // namespace quillomore::shell
