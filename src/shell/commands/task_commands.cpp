/*
 * Carries out the task commands. Each one runs its store calls inside `locked`, which holds the
 * task-service lock and turns a poisoned lock or a service error into failure text. Commands that
 * change a task go through change_then_list, which lists all tasks in the same lock hold. After
 * the lock is released, the answer step syncs the app mode from that listing, and for a snooze it
 * also updates the snooze-count file. Listing merges today's snooze counts from that file into
 * each task. Create and clear commands neither list nor sync the mode.
 */
#include "shell/commands/task_commands.hpp"

#include <iostream>
#include <memory>

#include "core/common/log_line.hpp"
#include "core/snooze_count/snooze_counts.hpp"
#include "core/task/parser/parse_input.hpp"
#include "core/task/task_service.hpp"
#include "shell/commands/task_due.hpp"
#include "shell/windows/windows.hpp"

namespace quillomore::shell::commands {
namespace {

using task::TaskItem;
using task::TaskService;
using task::TaskServiceError;
using ServicePtr = std::shared_ptr<TaskService>;

template <class T>
using ServiceResult = Result<T, TaskServiceError>;

// Runs `use(service)` under the task-service lock and turns the answer into an Outcome:
// a poisoned lock or a service error becomes its text; success goes through `answer`.
template <class Use, class Answer>
Outcome locked(const AppHandle& app, Use&& use, Answer&& answer) {
    // with_lock yields an outer result that fails only on a poisoned lock, wrapping the
    // ServiceResult returned by `use`.
    auto outcome = app.state.task_service.with_lock([&](ServicePtr& service) { return use(*service); });
    if (!outcome) return fail(std::string(kTaskServiceLockPoisoned));
    if (!*outcome) return fail(outcome->error().display());
    // `answer` runs after with_lock has returned, so events and file access in it happen outside
    // the lock.
    return answer(std::move(*outcome).value());
}

// A change and the listing that follows it, both under the lock. A listing that fails after
// the change has been saved leaves `tasks` empty: the change is still answered.
template <class T>
struct Changed {
    // The value the change itself returned, for example the updated TaskItem, or true for a
    // delete.
    T result;
    // This is empty only when listing failed after a successful change; in that case the caller
    // skips the mode sync.
    std::optional<std::vector<TaskItem>> tasks;
};

// T is deduced from the change's success type, for example TaskItem for an update and bool for a
// delete.
template <class Change>
auto change_then_list(TaskService& service, Change&& change)
    -> ServiceResult<Changed<std::decay_t<decltype(change(service).value())>>> {
    using T = std::decay_t<decltype(change(service).value())>;
    auto changed = change(service);
    // A failed change returns before any listing, so nothing further is read.
    if (!changed) return err(TaskServiceError(std::move(changed).error()));
    // The listing is taken in the same lock hold as the change, so it reflects the change and no
    // other command can come in between.
    auto listed = service.repository().list_tasks();
    if (!listed) {
        log_line("the change was saved, but the tasks could not be listed: " + listed.error().display());
        // A listing failure is only logged. The change is already saved, so it is still answered
        // as a success.
        return Changed<T>{std::move(changed).value(), std::nullopt};
    }
    return Changed<T>{std::move(changed).value(), std::move(listed).value()};
}

// Shared by all three creating commands. It adds no listing, so creating a task never syncs the
// app mode.
ServiceResult<TaskItem> create_under_lock(TaskService& service, task::NewTaskRequest request) {
    // A reminder must carry a due time and is refused before the repository is touched. A note may
    // have none.
    if (request.kind == task::TaskKind::Reminder && !request.due_at) return err(TaskServiceError::missing_reminder_due_date());
    auto created = service.repository().create_task(std::move(request));
    if (!created) return err(TaskServiceError(std::move(created).error()));
    return std::move(created).value();
}

Outcome task_json(const TaskItem& item) { return task::to_ordered_json(item); }

Outcome count_json(std::uint64_t n) { return json::OrderedJson(n); }

}  // namespace

void sync_app_mode_with_tasks(const AppHandle& app, const std::vector<TaskItem>& tasks) {
    if (first_due_task(tasks, app.clock.now_utc()) != nullptr) {
        windows::emit_app_mode(app, true);
        windows::emit_focus_reason(app);
    } else {
        windows::emit_app_mode(app, false);
    }
}

// Parses the free-text input and creates the task it describes, all inside one lock hold.
Outcome submit_command(const AppHandle& app, const std::string& input) {
    return locked(
        app,
        [&](TaskService& service) -> ServiceResult<TaskItem> {
            // Parse errors become service errors, so they are answered as failure text like any
            // store error.
            auto parsed = task::parser::parse_input(input, app.clock);
            if (!parsed) return err(TaskServiceError(parsed.error()));
            // Input that parses to an apple route is refused and never stored.
            if (parsed->apple_route) return err(TaskServiceError::apple_route_not_enabled());
            task::NewTaskRequest request;
            request.title = parsed->title;
            // Any parsed kind other than Note becomes a Reminder, so it then needs a due time or
            // create_under_lock refuses it.
            request.kind = parsed->kind == task::parser::ParsedKind::Note ? task::TaskKind::Note : task::TaskKind::Reminder;
            request.due_at = parsed->due_at;
            return create_under_lock(service, std::move(request));
        },
        task_json);
}

Outcome create_task(const AppHandle& app, task::NewTaskRequest request) {
    return locked(
        app, [&](TaskService& service) { return create_under_lock(service, std::move(request)); }, task_json);
}

Outcome create_timed_task(const AppHandle& app, const std::string& title, const std::string& due_at_iso) {
    // The date is parsed before the lock is taken, so a malformed date fails without locking. Its
    // error is prefixed with "Invalid due date format: ".
    Result<Instant, std::string> due = parse_rfc3339(due_at_iso);
    if (!due) return fail("Invalid due date format: " + due.error());
    task::NewTaskRequest request;
    request.title = title;
    request.kind = task::TaskKind::Reminder;
    request.due_at = *due;
    return locked(
        app, [&](TaskService& service) { return create_under_lock(service, std::move(request)); }, task_json);
}

Outcome list_tasks(const AppHandle& app) {
    return locked(
        app,
        [](TaskService& service) -> ServiceResult<std::vector<TaskItem>> {
            auto listed = service.repository().list_tasks();
            if (!listed) return err(TaskServiceError(std::move(listed).error()));
            return std::move(listed).value();
        },
        [&](std::vector<TaskItem> tasks) -> Outcome {
            // The snooze counts are read after the lock is released, from the count file rather
            // than the store.
            const std::string today = snooze_count::today_local(app.clock);
            const snooze_count::TodayCounts counts =
                snooze_count::counts_for_today(snooze_count::read_counts(app.clock), today);
            for (TaskItem& t : tasks) {
                // A task with no entry for today answers 0 and an empty date, so an earlier day's
                // values never show.
                if (auto it = counts.find(t.id); it != counts.end()) {
                    t.snooze_count_today = static_cast<std::int64_t>(it->second);
                    t.snooze_count_date = today;
                } else {
                    t.snooze_count_today = 0;
                    t.snooze_count_date.clear();
                }
            }
            // The list goes back as already-rendered compact JSON rather than as an OrderedJson
            // tree.
            return RenderedJson{task::to_compact_json(tasks)};
        });
}

Outcome update_task(const AppHandle& app, const std::string& id, task::UpdateTaskRequest updates) {
    return locked(
        app,
        [&](TaskService& service) {
            return change_then_list(service, [&](TaskService& s) { return s.update_task(id, std::move(updates)); });
        },
        [&](Changed<TaskItem> changed) {
            // A change with no listing leaves the app mode as it was.
            if (changed.tasks) sync_app_mode_with_tasks(app, *changed.tasks);
            return task_json(changed.result);
        });
}

Outcome complete_task(const AppHandle& app, const std::string& id) {
    return locked(
        app,
        [&](TaskService& service) {
            // Completing acknowledges the task, and restoring below clears that acknowledgement.
            // Both answer the changed task.
            return change_then_list(service, [&](TaskService& s) { return s.repository().acknowledge_task(id); });
        },
        [&](Changed<TaskItem> changed) {
            if (changed.tasks) sync_app_mode_with_tasks(app, *changed.tasks);
            return task_json(changed.result);
        });
}

Outcome restore_task(const AppHandle& app, const std::string& id) {
    return locked(
        app,
        [&](TaskService& service) {
            return change_then_list(service, [&](TaskService& s) { return s.repository().unacknowledge_task(id); });
        },
        [&](Changed<TaskItem> changed) {
            if (changed.tasks) sync_app_mode_with_tasks(app, *changed.tasks);
            return task_json(changed.result);
        });
}

// Snoozes in the store under the lock, then advances today's count in the count file after the
// lock is released.
Outcome snooze_task(const AppHandle& app, const std::string& id, std::int64_t minutes) {
    return locked(
        app,
        [&](TaskService& service) {
            return change_then_list(service,
                                    [&](TaskService& s) { return s.repository().snooze_task(id, minutes); });
        },
        [&](Changed<TaskItem> changed) {
            const std::string today = snooze_count::today_local(app.clock);
            snooze_count::Entries entries = snooze_count::read_counts(app.clock);
            const std::uint32_t count = snooze_count::next_count(entries, id, today);
            // Only this task's entry is replaced; every other entry read from the file is written
            // back as it was.
            entries[id] = snooze_count::Entry{today, count};
            // A failed write is only logged. The answer still carries the new count, although the
            // file keeps the old one.
            if (Status written = snooze_count::write_counts(entries, app.clock); !written) {
                std::cerr << "Quillomore: failed to persist snooze count: " << written.error() << '\n';
            }
            changed.result.snooze_count_today = count;
            changed.result.snooze_count_date = snooze_count::today_local(app.clock);
            if (changed.tasks) sync_app_mode_with_tasks(app, *changed.tasks);
            return task_json(changed.result);
        });
}

Outcome delete_task(const AppHandle& app, const std::string& id) {
    return locked(
        app,
        [&](TaskService& service) {
            // The repository's delete answers no value, so success is turned into true to give
            // change_then_list a value type.
            return change_then_list(service, [&](TaskService& s) -> task::RepoResult<bool> {
                auto deleted = s.repository().delete_task(id);
                if (!deleted) return err(std::move(deleted).error());
                return true;
            });
        },
        [&](Changed<bool> changed) {
            if (changed.tasks) sync_app_mode_with_tasks(app, *changed.tasks);
            // A delete answers no task, only success.
            return done();
        });
}

// Answers the number of completed tasks removed.
Outcome clear_completed_tasks(const AppHandle& app) {
    return locked(
        app,
        [](TaskService& service) -> ServiceResult<std::uint64_t> {
            auto n = service.repository().clear_completed_tasks();
            if (!n) return err(TaskServiceError(std::move(n).error()));
            return *n;
        },
        count_json);
}

Outcome clear_completed_tasks_range(const AppHandle& app, const std::optional<std::string>& after_iso,
                                    const std::optional<std::string>& before_iso) {
    // A missing or empty bound both mean "no bound on that side".
    auto bound = [](const std::optional<std::string>& b) -> std::optional<std::string_view> {
        if (!b || b->empty()) return std::nullopt;
        return std::string_view(*b);
    };
    return locked(
        app,
        [&](TaskService& service) -> ServiceResult<std::uint64_t> {
            auto n = service.repository().clear_completed_between(bound(after_iso), bound(before_iso));
            if (!n) return err(TaskServiceError(std::move(n).error()));
            return *n;
        },
        count_json);
}

// `days` is passed to the repository unchanged; any checking of its range is left to the
// repository.
Outcome purge_old_completed(const AppHandle& app, std::int64_t days) {
    return locked(
        app,
        [&](TaskService& service) -> ServiceResult<std::uint64_t> {
            auto n = service.repository().delete_completed_older_than(days);
            if (!n) return err(TaskServiceError(std::move(n).error()));
            return *n;
        },
        count_json);
}

}  // namespace quillomore::shell::commands
