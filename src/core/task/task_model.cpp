/*
 * Converts tasks and escalation policies to JSON and reads task requests back from wire JSON.
 * There are two writers. to_ordered_json builds a JSON tree. append_compact_json writes the same
 * keys in the same order straight into a string sized ahead by estimated_size. The readers hand a
 * field-name table to json::visit_record, and the callback's switch cases select fields by their
 * position in that table. Because the name tables map to enums, policy fields and request fields
 * by index, reordering any table changes what is read or written. The compact writer's escaping
 * keeps its output valid JSON even when a text holds malformed UTF-8.
 */
#include "core/task/task_model.hpp"

#include <array>
#include <charconv>

#include "core/common/utf8.hpp"

namespace quillomore::task {
namespace {

using namespace std::string_view_literals;

// text_form and read_task_kind convert by position, so each name's index is the numeric value of
// the TaskKind it stands for; kStageNames does the same for EscalationStage.
constexpr std::array<std::string_view, 2> kKindNames{"Reminder", "Note"};
constexpr std::array<std::string_view, 3> kStageNames{"Glow", "Haptic", "Strict"};

// Positions 0 to 3 are the field numbers read_escalation_policy switches on, and it requires every
// one of them.
constexpr std::array<std::string_view, 4> kPolicyFields{"criticality", "stage", "escalate_after_minutes",
                                                        "snooze_minutes"};
// Positions 0 to 8 are the explicit cases in read_new_task_request, and position 9 (escalation)
// falls to its default case; only title (0) and kind (3) are required.
constexpr std::array<std::string_view, 10> kNewTaskFields{
    "title",          "note",           "due_at",          "kind",           "external_id",
    "calendar_color", "reminder_list_uid", "workspace_name", "repo_hint",      "escalation"};
// Positions 0 to 3 are explicit cases in read_update_task_request and escalation (4) is its
// default; none is required.
constexpr std::array<std::string_view, 5> kUpdateTaskFields{"title", "note", "due_at", "kind", "escalation"};

// ---- Writing ---------------------------------------------------------------------------------

json::OrderedJson optional_text(const std::optional<std::string>& text) {
    // An absent text becomes JSON null, so the key is still written.
    return text ? json::OrderedJson(*text) : json::OrderedJson(nullptr);
}

json::OrderedJson optional_instant(const std::optional<Instant>& at) {
    return at ? json::OrderedJson(format_json_instant(*at)) : json::OrderedJson(nullptr);
}

// Length of the well-formed UTF-8 sequence starting at p, or 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t p) {
    const auto c = static_cast<unsigned char>(text[p]);
    // Sorts the lead byte: 0x41 gives 1 and 0xE2 gives 3. Continuation bytes and 0xC0/0xC1 give 0
    // because they are below 0xC2, and bytes from 0xF5 up also give 0.
    std::size_t len = c < 0x80 ? 1 : c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
    // A sequence cut short by the end of the text, such as a lone 0xE2 as the last byte, answers
    // 0.
    if (len == 0 || p + len > text.size()) return 0;
    // The lead byte only gives a length, so the slice is validated as a whole to reject bad
    // continuation bytes.
    return is_valid_utf8(text.substr(p, len)) ? len : 0;
}

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void append_escaped(std::string& out, std::string_view text) {
    // When the whole text is valid, bytes from 0x80 up stay inside the copied runs. Otherwise each
    // of them goes through utf8_sequence_length, one sequence at a time.
    const bool well_formed = is_valid_utf8(text);
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Copy the longest run that needs no attention in one go.
        std::size_t run = i;
        while (run < text.size()) {
            const auto c = static_cast<unsigned char>(text[run]);
            // A run stops at a quote, a backslash, a control byte, or any high byte of a malformed
            // text.
            if (needs_escape(c) || (c >= 0x80 && !well_formed)) break;
            ++run;
        }
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) break;

        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            default: break;
        }
        if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        } else if (const std::size_t len = utf8_sequence_length(text, i); len != 0) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            // Texts reach us validated; should a malformed one slip through, the answer must
            // still be valid JSON.
            out += "\xEF\xBF\xBD";
            // Advancing one byte lets the next byte start a new check, so a broken sequence costs
            // one substitute per byte.
            ++i;
        }
    }
    out += '"';
}

void append_integer(std::string& out, std::int64_t value) {
    // 24 bytes hold any int64 in decimal, which is at most 20 characters including the sign.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, end);
}

// `key` is the whole separator and key text, e.g. ",\"note\":".
void append_key(std::string& out, std::string_view key) { out.append(key.data(), key.size()); }

void append_optional_text(std::string& out, const std::optional<std::string>& text) {
    if (text) {
        append_escaped(out, *text);
    } else {
        out += "null";
    }
}

// Instants are always written with the Z offset inside quotes.
void append_instant(std::string& out, Instant at) {
    out += '"';
    append_rfc3339(out, at, OffsetStyle::Z);
    out += '"';
}

void append_optional_instant(std::string& out, const std::optional<Instant>& at) {
    if (at) {
        append_instant(out, *at);
    } else {
        out += "null";
    }
}

// Room for the fixed part of one task (keys, instants, numbers) plus its texts, so that a
// whole list is written into one allocation.
std::size_t estimated_size(const TaskItem& task) {
    // A fixed allowance plus the length of every text. An underestimate only costs the string a
    // regrowth.
    std::size_t size = 560 + task.id.size() + task.title.size() + task.snooze_count_date.size();
    for (const auto* text : {&task.note, &task.external_id, &task.calendar_color, &task.reminder_list_uid,
                             &task.workspace_name, &task.repo_hint}) {
        if (*text) size += (*text)->size();
    }
    return size;
}

// ---- Reading ---------------------------------------------------------------------------------

Result<std::optional<Instant>, std::string> read_optional_instant(const json::WireJson& value) {
    // Null gives an empty optional; any other value must parse as an instant, or its error is
    // answered.
    if (value.is_null()) return std::optional<Instant>{};
    auto at = read_instant(value);
    if (!at) return err(std::move(at).error());
    return std::optional<Instant>{*at};
}

Result<std::optional<EscalationPolicy>, std::string> read_optional_policy(const json::WireJson& value) {
    if (value.is_null()) return std::optional<EscalationPolicy>{};
    auto policy = read_escalation_policy(value);
    if (!policy) return err(std::move(policy).error());
    return std::optional<EscalationPolicy>{*policy};
}

// Reads one field into `slot` and answers the reader's error.
template <class T, class Reader>
Status assign(T& slot, Reader&& reader, const json::WireJson& value) {
    auto read = reader(value);
    if (!read) return err(std::move(read).error());
    slot = std::move(read).value();
    return {};
}

Status assign_optional_text(std::optional<std::string>& slot, const json::WireJson& value) {
    // json::read_optional_string takes the value by pointer, so the lambda adapts it to the reader
    // shape assign expects.
    return assign(slot, [](const json::WireJson& v) { return json::read_optional_string(&v); }, value);
}

}  // namespace

// Maps by position in the name table; the enum value is used directly as the index.
std::string_view text_form(TaskKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }
std::string_view text_form(EscalationStage stage) { return kStageNames[static_cast<std::size_t>(stage)]; }

// Writes the same keys that the compact writer emits for the escalation object.
json::OrderedJson to_ordered_json(const EscalationPolicy& policy) {
    json::OrderedJson out = json::OrderedJson::object();
    out["criticality"] = policy.criticality;
    out["stage"] = std::string(text_form(policy.stage));
    out["escalate_after_minutes"] = policy.escalate_after_minutes;
    out["snooze_minutes"] = policy.snooze_minutes;
    return out;
}

// Holds the same field set and order as append_compact_json, so adding a field means changing
// both.
json::OrderedJson to_ordered_json(const TaskItem& task) {
    json::OrderedJson out = json::OrderedJson::object();
    out["id"] = task.id;
    out["kind"] = std::string(text_form(task.kind));
    out["title"] = task.title;
    out["note"] = optional_text(task.note);
    out["due_at"] = optional_instant(task.due_at);
    out["started_at"] = optional_instant(task.started_at);
    out["acknowledged_at"] = optional_instant(task.acknowledged_at);
    out["last_nudged_at"] = optional_instant(task.last_nudged_at);
    out["external_id"] = optional_text(task.external_id);
    out["calendar_color"] = optional_text(task.calendar_color);
    out["reminder_list_uid"] = optional_text(task.reminder_list_uid);
    out["workspace_name"] = optional_text(task.workspace_name);
    out["repo_hint"] = optional_text(task.repo_hint);
    out["escalation"] = to_ordered_json(task.escalation);
    out["created_at"] = format_json_instant(task.created_at);
    out["snooze_count_today"] = task.snooze_count_today;
    out["snooze_count_date"] = task.snooze_count_date;
    return out;
}

// An empty list gives an empty JSON array.
json::OrderedJson to_ordered_json(const std::vector<TaskItem>& tasks) {
    json::OrderedJson out = json::OrderedJson::array();
    for (const TaskItem& task : tasks) out.push_back(to_ordered_json(task));
    return out;
}

// The kind and stage names are written without escaping because they come from the fixed name
// tables, which hold only plain letters.
void append_compact_json(std::string& out, const TaskItem& task) {
    append_key(out, "{\"id\":"sv);
    append_escaped(out, task.id);
    append_key(out, ",\"kind\":"sv);
    out += '"';
    out += text_form(task.kind);
    out += '"';
    append_key(out, ",\"title\":"sv);
    append_escaped(out, task.title);
    append_key(out, ",\"note\":"sv);
    append_optional_text(out, task.note);
    append_key(out, ",\"due_at\":"sv);
    append_optional_instant(out, task.due_at);
    append_key(out, ",\"started_at\":"sv);
    append_optional_instant(out, task.started_at);
    append_key(out, ",\"acknowledged_at\":"sv);
    append_optional_instant(out, task.acknowledged_at);
    append_key(out, ",\"last_nudged_at\":"sv);
    append_optional_instant(out, task.last_nudged_at);
    append_key(out, ",\"external_id\":"sv);
    append_optional_text(out, task.external_id);
    append_key(out, ",\"calendar_color\":"sv);
    append_optional_text(out, task.calendar_color);
    append_key(out, ",\"reminder_list_uid\":"sv);
    append_optional_text(out, task.reminder_list_uid);
    append_key(out, ",\"workspace_name\":"sv);
    append_optional_text(out, task.workspace_name);
    append_key(out, ",\"repo_hint\":"sv);
    append_optional_text(out, task.repo_hint);
    append_key(out, ",\"escalation\":"sv);
    out += "{\"criticality\":";
    append_integer(out, task.escalation.criticality);
    out += ",\"stage\":\"";
    out += text_form(task.escalation.stage);
    out += "\",\"escalate_after_minutes\":";
    append_integer(out, task.escalation.escalate_after_minutes);
    out += ",\"snooze_minutes\":";
    append_integer(out, task.escalation.snooze_minutes);
    out += '}';
    append_key(out, ",\"created_at\":"sv);
    append_instant(out, task.created_at);
    append_key(out, ",\"snooze_count_today\":"sv);
    append_integer(out, task.snooze_count_today);
    append_key(out, ",\"snooze_count_date\":"sv);
    append_escaped(out, task.snooze_count_date);
    out += '}';
}

// Reserving up front means a typical task is written without regrowing the string.
std::string to_compact_json(const TaskItem& task) {
    std::string out;
    out.reserve(estimated_size(task));
    append_compact_json(out, task);
    return out;
}

std::string to_compact_json(const std::vector<TaskItem>& tasks) {
    // 2 covers the brackets, and each task adds 1 for a separating comma. Three tasks reserve 2 +
    // their estimates + 3.
    std::size_t size = 2;
    for (const TaskItem& task : tasks) size += estimated_size(task) + 1;
    std::string out;
    out.reserve(size);
    out += '[';
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (i != 0) out += ',';
        append_compact_json(out, tasks[i]);
    }
    out += ']';
    return out;
}

Result<TaskKind, std::string> read_task_kind(const json::WireJson& value) {
    // read_unit_variant answers the index of the matching name, and the cast relies on the table
    // order.
    auto index = json::read_unit_variant(value, kKindNames);
    if (!index) return err(std::move(index).error());
    return static_cast<TaskKind>(*index);
}

Result<EscalationStage, std::string> read_escalation_stage(const json::WireJson& value) {
    auto index = json::read_unit_variant(value, kStageNames);
    if (!index) return err(std::move(index).error());
    return static_cast<EscalationStage>(*index);
}

Result<Instant, std::string> read_instant(const json::WireJson& value) {
    // A non-string is rejected with a type error before any parsing.
    if (!value.is_string()) return err(json::invalid_type(value, "a formatted date and time string"));
    auto at = parse_rfc3339(value.get_ref<const std::string&>());
    if (!at) return err(std::move(at).error());
    return *at;
}

Result<EscalationPolicy, std::string> read_escalation_policy(const json::WireJson& value) {
    EscalationPolicy policy;
    // visit_record reports which positions of kPolicyFields were present; the callback fills
    // policy as each member arrives.
    auto present = json::visit_record(value, "EscalationPolicy", kPolicyFields,
                                      [&](std::size_t field, const json::WireJson& member) -> Status {
                                          switch (field) {
                                              case 0: return assign(policy.criticality, json::read_i32, member);
                                              case 1: return assign(policy.stage, read_escalation_stage, member);
                                              case 2:
                                                  return assign(policy.escalate_after_minutes, json::read_i64,
                                                                member);
                                              default: return assign(policy.snooze_minutes, json::read_i64, member);
                                          }
                                      });
    // An error from visit_record, including one answered by the callback, is passed on unchanged.
    if (!present) return err(std::move(present).error());
    // Every policy field is required, and the first missing one in table order is reported; with
    // only criticality present, the error names stage.
    for (std::size_t i = 0; i < kPolicyFields.size(); ++i) {
        if (!(*present)[i]) return err(json::missing_field(kPolicyFields[i]));
    }
    return policy;
}

Result<NewTaskRequest, std::string> read_new_task_request(const json::WireJson& value) {
    NewTaskRequest request;
    auto present = json::visit_record(
        value, "NewTaskRequest", kNewTaskFields, [&](std::size_t field, const json::WireJson& member) -> Status {
            switch (field) {
                case 0: return assign(request.title, json::read_string, member);
                case 1: return assign_optional_text(request.note, member);
                case 2: return assign(request.due_at, read_optional_instant, member);
                case 3: return assign(request.kind, read_task_kind, member);
                case 4: return assign_optional_text(request.external_id, member);
                case 5: return assign_optional_text(request.calendar_color, member);
                case 6: return assign_optional_text(request.reminder_list_uid, member);
                case 7: return assign_optional_text(request.workspace_name, member);
                case 8: return assign_optional_text(request.repo_hint, member);
                default: return assign(request.escalation, read_optional_policy, member);
            }
        });
    if (!present) return err(std::move(present).error());
    // Only title and kind must be present; every other field keeps the value NewTaskRequest starts
    // with.
    if (!(*present)[0]) return err(json::missing_field("title"));
    if (!(*present)[3]) return err(json::missing_field("kind"));
    return request;
}

Result<UpdateTaskRequest, std::string> read_update_task_request(const json::WireJson& value) {
    UpdateTaskRequest request;
    auto present = json::visit_record(
        value, "UpdateTaskRequest", kUpdateTaskFields, [&](std::size_t field, const json::WireJson& member) -> Status {
            switch (field) {
                case 0: return assign_optional_text(request.title, member);
                case 1: return assign_optional_text(request.note, member);
                case 2: return assign(request.due_at, read_optional_instant, member);
                case 3:
                    // A null kind counts as absent and leaves request.kind as it was, whereas a
                    // null title or note sets an empty optional.
                    if (member.is_null()) return {};
                    return assign(request.kind, read_task_kind, member);
                default: return assign(request.escalation, read_optional_policy, member);
            }
        });
    if (!present) return err(std::move(present).error());
    // No field is required, so an empty object answers a request with every field left at its
    // starting value.
    return request;
}

}  // namespace quillomore::task
