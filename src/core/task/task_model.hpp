#pragma once
// The records that describe a task and the two requests that create and change one, with
// their JSON forms on the command bridge.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/instant.hpp"
#include "core/common/result.hpp"
#include "core/common/strict_json.hpp"

namespace quillomore::task {

enum class TaskKind { Reminder, Note };
enum class EscalationStage { Glow, Haptic, Strict };

// "Reminder" / "Note": the same text in JSON and in the database.
std::string_view text_form(TaskKind kind);
// "Glow" / "Haptic" / "Strict".
std::string_view text_form(EscalationStage stage);

struct EscalationPolicy {
    std::int32_t criticality = 1;
    EscalationStage stage = EscalationStage::Glow;
    std::int64_t escalate_after_minutes = 15;
    std::int64_t snooze_minutes = 10;

    friend bool operator==(const EscalationPolicy&, const EscalationPolicy&) = default;
};

struct TaskItem {
    std::string id;
    TaskKind kind = TaskKind::Reminder;
    std::string title;
    std::optional<std::string> note;
    std::optional<Instant> due_at;
    std::optional<Instant> started_at;
    std::optional<Instant> acknowledged_at;
    std::optional<Instant> last_nudged_at;
    std::optional<std::string> external_id;
    std::optional<std::string> calendar_color;
    std::optional<std::string> reminder_list_uid;
    std::optional<std::string> workspace_name;
    std::optional<std::string> repo_hint;
    EscalationPolicy escalation;
    Instant created_at;
    // Not stored with the task: the task commands fill them from the per-day snooze counts.
    std::int64_t snooze_count_today = 0;
    std::string snooze_count_date;

    friend bool operator==(const TaskItem&, const TaskItem&) = default;
};

struct NewTaskRequest {
    std::string title;
    std::optional<std::string> note;
    std::optional<Instant> due_at;
    TaskKind kind = TaskKind::Reminder;
    std::optional<std::string> external_id;
    std::optional<std::string> calendar_color;
    std::optional<std::string> reminder_list_uid;
    std::optional<std::string> workspace_name;
    std::optional<std::string> repo_hint;
    std::optional<EscalationPolicy> escalation;  // the default policy applies when absent

    friend bool operator==(const NewTaskRequest&, const NewTaskRequest&) = default;
};

// Every member absent means "keep the stored value", so an update cannot clear a note or a
// due time.
struct UpdateTaskRequest {
    std::optional<std::string> title;
    std::optional<std::string> note;
    std::optional<Instant> due_at;
    std::optional<TaskKind> kind;
    std::optional<EscalationPolicy> escalation;

    bool empty() const { return !title && !note && !due_at && !kind && !escalation; }
    friend bool operator==(const UpdateTaskRequest&, const UpdateTaskRequest&) = default;
};

// ---- Writing ---------------------------------------------------------------------------------
// Compact JSON, all 17 keys in declaration order, absent optionals as null, instants in the
// "Z" form with a fraction only when the sub-second part is not zero.

json::OrderedJson to_ordered_json(const EscalationPolicy& policy);
json::OrderedJson to_ordered_json(const TaskItem& task);
json::OrderedJson to_ordered_json(const std::vector<TaskItem>& tasks);

// The same text as `to_ordered_json(...).dump()`, written straight into `out` without
// building a tree: the task list is answered on every change, so this path stays lean.
void append_compact_json(std::string& out, const TaskItem& task);
std::string to_compact_json(const TaskItem& task);
std::string to_compact_json(const std::vector<TaskItem>& tasks);

// ---- Reading ---------------------------------------------------------------------------------
// Object form (any member order, unknown keys ignored, a repeated key refused) or array form
// (exactly the fields in declaration order). The error texts are the ones users see.

Result<EscalationPolicy, std::string> read_escalation_policy(const json::WireJson& value);
Result<NewTaskRequest, std::string> read_new_task_request(const json::WireJson& value);
Result<UpdateTaskRequest, std::string> read_update_task_request(const json::WireJson& value);

Result<TaskKind, std::string> read_task_kind(const json::WireJson& value);
Result<EscalationStage, std::string> read_escalation_stage(const json::WireJson& value);
// An RFC 3339 string with an offset, converted to UTC.
Result<Instant, std::string> read_instant(const json::WireJson& value);

}  // namespace quillomore::task
