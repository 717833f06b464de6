/*
 * Checks the task model's JSON in both directions. Writing covers the direct compact writer for
 * TaskItem and vectors of it, which must match the ordered tree form byte for byte, with fixed key
 * order, nulls for absent values, trimmed fraction digits, escapes and repair of bad UTF-8.
 * Reading covers NewTaskRequest, UpdateTaskRequest and EscalationPolicy from strictly parsed JSON
 * in object or positional array form. Error texts are compared word for word. Each reading test
 * first runs text through wire() and then through the record reader.
 */
#include "core/task/task_model.hpp"
#include "support/utc_instant.hpp"

#include <gtest/gtest.h>

namespace quillomore::task {
namespace {

using quillomore::testing::utc;

// Parses with the strict reader. On bad input it records a failure naming the text and returns a
// default WireJson, so the test goes on and fails at its own check instead of stopping here.
json::WireJson wire(const std::string& text) {
    auto parsed = json::parse_strict(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? *parsed : json::WireJson();
}

// Only the required fields are set. Everything else keeps the TaskItem defaults, which the next
// test shows as nulls, escalation 1/Glow/15/10 and zero snooze counters with an empty date.
TaskItem bare_task() {
    TaskItem task;
    task.id = "6f1c1e5e-2f6b-4f7e-9d55-0c6f0a1d2b3c";
    task.kind = TaskKind::Note;
    task.title = "";
    task.created_at = utc(2026, 3, 1, 9, 5, 7);
    return task;
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(TaskItemJson, BareTaskWritesEveryKeyInOrderWithNulls) {
    // Every key is written even when absent, as null, in one fixed order with the four escalation
    // values grouped into an object; created_at has no fraction because the nanoseconds are zero.
    EXPECT_EQ(to_compact_json(bare_task()),
              R"({"id":"6f1c1e5e-2f6b-4f7e-9d55-0c6f0a1d2b3c","kind":"Note","title":"","note":null,)"
              R"("due_at":null,"started_at":null,"acknowledged_at":null,"last_nudged_at":null,)"
              R"("external_id":null,"calendar_color":null,"reminder_list_uid":null,"workspace_name":null,)"
              R"("repo_hint":null,"escalation":{"criticality":1,"stage":"Glow","escalate_after_minutes":15,)"
              R"("snooze_minutes":10},"created_at":"2026-03-01T09:05:07Z","snooze_count_today":0,)"
              R"("snooze_count_date":""})");
}

TEST(TaskItemJson, FullTaskWritesValuesNegativeNumbersAndEscapes) {
    TaskItem task = bare_task();
    task.kind = TaskKind::Reminder;
    task.title = "say \"hi\"\\ \n\t\x01 caf\xC3\xA9";
    task.note = "n";
    task.due_at = utc(2026, 3, 1, 10, 0, 0, 250'000'000);
    task.started_at = utc(2026, 3, 1, 9, 5, 7, 123'456'000);
    // One nanosecond forces nine fraction digits, while 123'456'000 on started_at needs only six.
    task.acknowledged_at = utc(2026, 3, 1, 11, 0, 0, 1);
    task.last_nudged_at = utc(2026, 3, 1, 9, 30, 0);
    task.external_id = "e";
    task.calendar_color = "#fff";
    task.reminder_list_uid = "l";
    task.workspace_name = "w";
    task.repo_hint = "r";
    // The extremes of both integer widths must come out exactly, including the negative 32-bit
    // minimum and the largest 64-bit value.
    task.escalation = {std::numeric_limits<std::int32_t>::min(), EscalationStage::Strict, -5,
                       std::numeric_limits<std::int64_t>::max()};
    task.snooze_count_today = 3;
    task.snooze_count_date = "2026-03-01";

    const std::string text = to_compact_json(task);
    EXPECT_EQ(text,
              R"({"id":"6f1c1e5e-2f6b-4f7e-9d55-0c6f0a1d2b3c","kind":"Reminder",)"
              R"("title":"say \"hi\"\\ \n\t\u0001 café","note":"n",)"
              R"("due_at":"2026-03-01T10:00:00.250Z","started_at":"2026-03-01T09:05:07.123456Z",)"
              R"("acknowledged_at":"2026-03-01T11:00:00.000000001Z","last_nudged_at":"2026-03-01T09:30:00Z",)"
              R"("external_id":"e","calendar_color":"#fff","reminder_list_uid":"l","workspace_name":"w",)"
              R"("repo_hint":"r","escalation":{"criticality":-2147483648,"stage":"Strict",)"
              R"("escalate_after_minutes":-5,"snooze_minutes":9223372036854775807},)"
              R"("created_at":"2026-03-01T09:05:07Z","snooze_count_today":3,"snooze_count_date":"2026-03-01"})");
    // The tree form and the direct writer must never drift apart.
    EXPECT_EQ(to_ordered_json(task).dump(), text);
    // Vectors are compared the same way, and an empty vector writes as [].
    EXPECT_EQ(to_ordered_json(std::vector<TaskItem>{task, bare_task()}).dump(),
              to_compact_json(std::vector<TaskItem>{task, bare_task()}));
    EXPECT_EQ(to_compact_json(std::vector<TaskItem>{}), "[]");
}

// The writer picks the shortest of zero, three, six or nine digits that holds the nanoseconds
// exactly: 250'000'000 gives .250, 250'001'000 gives .250001, 1 gives .000000001 and 0 gives no
// fraction at all.
TEST(TaskItemJson, InstantFractionHasThreeSixOrNineDigitsOnlyWhenNeeded) {
    struct Case {
        std::uint32_t nanos;
        const char* due;
    } cases[] = {
        {0, "\"due_at\":\"2026-03-01T09:05:07Z\""},
        {250'000'000, "\"due_at\":\"2026-03-01T09:05:07.250Z\""},
        {250'001'000, "\"due_at\":\"2026-03-01T09:05:07.250001Z\""},
        {1, "\"due_at\":\"2026-03-01T09:05:07.000000001Z\""},
        {999'999'999, "\"due_at\":\"2026-03-01T09:05:07.999999999Z\""},
    };
    for (const auto& c : cases) {
        TaskItem task = bare_task();
        task.due_at = utc(2026, 3, 1, 9, 5, 7, c.nanos);
        EXPECT_NE(to_compact_json(task).find(c.due), std::string::npos) << c.due;
    }
}

TEST(TaskItemJson, MalformedUtf8StillGivesValidJson) {
    TaskItem task = bare_task();
    // The literal is split in two so that b is not swallowed into the \xFF hex escape; \xFF is
    // never valid UTF-8, and \xC3 at the end starts a sequence that never finishes.
    task.title = "a\xFF" "b\xC3";
    const std::string text = to_compact_json(task);
    // Each invalid piece becomes the same three-byte sequence, so the written text parses again
    // under the strict reader.
    EXPECT_NE(text.find("\"title\":\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\""), std::string::npos);
    EXPECT_TRUE(json::parse_strict(text).ok());
}

// ---- Reading ---------------------------------------------------------------------------------

TEST(NewTaskRequestRead, ObjectAndArrayForms) {
    // In object form only title and kind are required.
    auto minimal = read_new_task_request(wire(R"({"title":"t","kind":"Note"})"));
    ASSERT_TRUE(minimal.ok()) << minimal.error();
    NewTaskRequest note;
    note.title = "t";
    note.kind = TaskKind::Note;
    EXPECT_EQ(*minimal, note);

    NewTaskRequest full;
    full.title = "Call";
    full.note = "n";
    full.due_at = utc(2026, 5, 4, 9, 5, 0, 123'000'000);
    full.kind = TaskKind::Reminder;
    full.external_id = "x";
    full.calendar_color = "c";
    full.reminder_list_uid = "u";
    full.workspace_name = "w";
    full.repo_hint = "r";
    full.escalation = EscalationPolicy{7, EscalationStage::Haptic, -1, 0};
    // Keys may come in any order, an unknown key such as extra is ignored, kind may be a one-key
    // map, and the +02:00 offset moves 11:05 to 09:05 UTC.
    auto object = read_new_task_request(wire(
        R"({"escalation":{"stage":"Haptic","snooze_minutes":0,"criticality":7,"escalate_after_minutes":-1},)"
        R"("repo_hint":"r","workspace_name":"w","reminder_list_uid":"u","calendar_color":"c","external_id":"x",)"
        R"("kind":{"Reminder":null},"due_at":"2026-05-04T11:05:00.123+02:00","note":"n","title":"Call","extra":[1]})"));
    ASSERT_TRUE(object.ok()) << object.error();
    EXPECT_EQ(*object, full);

    // The array form is positional: title, note, due_at, kind, the five text fields, then
    // escalation as a nested array of criticality, stage, escalate_after_minutes and
    // snooze_minutes.
    auto array = read_new_task_request(
        wire(R"(["Call","n","2026-05-04T09:05:00.123Z","Reminder","x","c","u","w","r",[7,"Haptic",-1,0]])"));
    ASSERT_TRUE(array.ok()) << array.error();
    EXPECT_EQ(*array, full);

    // A null counts as absent, so this equals NewTaskRequest{}, which therefore has an empty title
    // and kind Reminder.
    auto nulls = read_new_task_request(wire(R"({"title":"","kind":"Reminder","note":null,"due_at":null,"escalation":null})"));
    ASSERT_TRUE(nulls.ok()) << nulls.error();
    EXPECT_EQ(*nulls, NewTaskRequest{});
}

TEST(RequestRead, ErrorsUseTheStrictReaderWording) {
    enum Record { New, Update, Policy };
    // A missing field is named by the first one in declaration order, so {} names title, and a
    // policy lacking both stage and snooze_minutes names stage. A due_at without an offset fails
    // as premature end of input. Arrays must hold exactly 10, 5 or 4 elements, with separate
    // wording for too few and too many.
    struct Case {
        Record record;
        const char* json;
        const char* error;
    } cases[] = {
        {New, R"({"kind":"Note"})", "missing field `title`"},
        {New, R"({})", "missing field `title`"},
        {New, R"({"title":"t"})", "missing field `kind`"},
        {New, R"({"title":null,"kind":"Note"})", "invalid type: null, expected a string"},
        {New, R"({"title":"t","kind":"note"})", "unknown variant `note`, expected `Reminder` or `Note`"},
        {New, R"({"title":"t","kind":5})", "invalid type: integer `5`, expected string or map"},
        {New, R"({"title":"t","title":"u","kind":"Note"})", "duplicate field `title`"},
        {New, R"({"title":"t","kind":"Note","kind":"Note"})", "duplicate field `kind`"},
        {New, R"({"title":"t","kind":"Note","due_at":"tomorrow"})", "input contains invalid characters"},
        {New, R"({"title":"t","kind":"Note","due_at":"2026-05-04T09:05:00"})", "premature end of input"},
        {New, R"({"title":"t","kind":"Note","due_at":17})",
         "invalid type: integer `17`, expected a formatted date and time string"},
        {New, R"({"title":"t","kind":"Note","note":3})", "invalid type: integer `3`, expected a string"},
        {New, R"({"title":"t","kind":"Note","escalation":{"criticality":1,"stage":"Glow","escalate_after_minutes":15}})",
         "missing field `snooze_minutes`"},
        {New, R"(["t",null,null,"Note",null,null,null,null,null])",
         "invalid length 9, expected struct NewTaskRequest with 10 elements"},
        {New, R"(["t",null,null,"Note",null,null,null,null,null,null,null])",
         "invalid length 11, expected fewer elements in array"},
        {New, R"("x")", "invalid type: string \"x\", expected struct NewTaskRequest"},
        {New, R"(null)", "invalid type: null, expected struct NewTaskRequest"},
        {Update, R"([null,null,null,null])", "invalid length 4, expected struct UpdateTaskRequest with 5 elements"},
        {Update, R"([null,null,null,null,null,null])", "invalid length 6, expected fewer elements in array"},
        {Update, R"(true)", "invalid type: boolean `true`, expected struct UpdateTaskRequest"},
        {Update, R"({"note":"a","note":null})", "duplicate field `note`"},
        {Update, R"({"kind":"Ambient"})", "unknown variant `Ambient`, expected `Reminder` or `Note`"},
        {Policy, R"({"stage":"Glow","escalate_after_minutes":1,"snooze_minutes":1})", "missing field `criticality`"},
        {Policy, R"({"criticality":1,"escalate_after_minutes":1})", "missing field `stage`"},
        {Policy, R"({"criticality":2147483648,"stage":"Glow","escalate_after_minutes":1,"snooze_minutes":1})",
         "invalid value: integer `2147483648`, expected i32"},
        {Policy, R"({"criticality":-2147483649,"stage":"Glow","escalate_after_minutes":1,"snooze_minutes":1})",
         "invalid value: integer `-2147483649`, expected i32"},
        {Policy, R"({"criticality":1.5,"stage":"Glow","escalate_after_minutes":1,"snooze_minutes":1})",
         "invalid type: floating point `1.5`, expected i32"},
        {Policy, R"({"criticality":1,"stage":"Glow","escalate_after_minutes":9223372036854775808,"snooze_minutes":1})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {Policy, R"({"criticality":1,"stage":"glow","escalate_after_minutes":1,"snooze_minutes":1})",
         "unknown variant `glow`, expected one of `Glow`, `Haptic`, `Strict`"},
        {Policy, R"([1,"Glow",15])", "invalid length 3, expected struct EscalationPolicy with 4 elements"},
        {Policy, R"([1,"Glow",15,10,0])", "invalid length 5, expected fewer elements in array"},
        {Policy, R"("x")", "invalid type: string \"x\", expected struct EscalationPolicy"},
    };
    // One table drives all three readers. A success is written as "<ok>", so an unexpected success
    // still fails with a readable value.
    for (const auto& c : cases) {
        std::string got;
        const json::WireJson value = wire(c.json);
        switch (c.record) {
            case New: {
                auto r = read_new_task_request(value);
                got = r.ok() ? "<ok>" : r.error();
                break;
            }
            case Update: {
                auto r = read_update_task_request(value);
                got = r.ok() ? "<ok>" : r.error();
                break;
            }
            case Policy: {
                auto r = read_escalation_policy(value);
                got = r.ok() ? "<ok>" : r.error();
                break;
            }
        }
        // The JSON text is streamed with any failure so the failing case can be told apart.
        EXPECT_EQ(got, c.error) << c.json;
    }
}

TEST(UpdateTaskRequestRead, NullAndAbsentMeanKeep) {
    // For updates, null and absent both mean keep the stored value, so only kind is set here.
    auto only_kind = read_update_task_request(wire(R"({"due_at":null,"kind":"Reminder","title":null})"));
    ASSERT_TRUE(only_kind.ok()) << only_kind.error();
    UpdateTaskRequest kind_only;
    kind_only.kind = TaskKind::Reminder;
    EXPECT_EQ(*only_kind, kind_only);

    // Unknown keys alone leave a request with nothing to change.
    auto empty = read_update_task_request(wire(R"({"unrelated":1})"));
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());

    auto shifted = read_update_task_request(wire(R"({"due_at":"2026-05-04T11:05:00+02:00"})"));
    ASSERT_TRUE(shifted.ok());
    // The offset is applied while reading, not kept: 11:05+02:00 becomes 09:05 UTC.
    EXPECT_EQ(shifted->due_at, utc(2026, 5, 4, 9, 5, 0));

    // Update arrays have five positions: title, note, due_at, kind and escalation, with nulls
    // meaning keep.
    auto array = read_update_task_request(wire(R"(["t",null,null,"Note",[2147483647,"Strict",0,0]])"));
    ASSERT_TRUE(array.ok()) << array.error();
    UpdateTaskRequest expected;
    expected.title = "t";
    expected.kind = TaskKind::Note;
    expected.escalation = EscalationPolicy{2147483647, EscalationStage::Strict, 0, 0};
    EXPECT_EQ(*array, expected);
}

}  // namespace
}  // namespace quillomore::task
