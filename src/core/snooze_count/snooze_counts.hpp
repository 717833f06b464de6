#pragma once
// How often each task was snoozed on the current local calendar day, kept in
// snooze_counts.json in the data folder. Only today's entries survive a read or a write.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/common/clock.hpp"
#include "core/common/result.hpp"

namespace quillomore::snooze_count {

inline constexpr std::string_view kFileName = "snooze_counts.json";

struct Entry {
    std::string date;  // day key ("%Y-%m-%d", local) of the day the count belongs to
    std::uint32_t count = 0;

    friend bool operator==(const Entry&, const Entry&) = default;
};

// Task id -> entry.
using Entries = std::unordered_map<std::string, Entry>;
// Task id -> today's count.
using TodayCounts = std::unordered_map<std::string, std::uint32_t>;

// The day key of the clock's current local date.
std::string today_local(const Clock& clock);

// The file's text form: {"entries": {TASK_ID: {"date": ..., "count": ...}, ...}}, strictly read
// (a task id given twice keeps its later entry).
Result<Entries> parse_counts_document(std::string_view text);

// Today's entries. Never fails: a missing or unparsable file counts as no snoozes and is left
// alone; a file holding entries of other days is rewritten without them (that write's outcome
// is dropped).
Entries read_counts(const Clock& clock);

// Replaces the file with the entries dated today. The errors: the data folder's own text,
// "Failed to serialize snooze counts: ..." or "Failed to persist snooze counts: ...".
Status write_counts(const Entries& entries, const Clock& clock);

// The counts of the entries dated `day_key`.
TodayCounts counts_for_today(Entries entries, std::string_view day_key);

// The count after one more snooze: 1 for the first of the day, saturating at the top of the
// 32-bit range.
std::uint32_t next_count(const Entries& entries, std::string_view task_id, std::string_view day_key);

// One more snooze of a task today, read, raised and written back. A failed write loses only
// the count; `persisted` tells the caller, which reports it.
struct RecordedSnooze {
    std::uint32_t count;
    std::string date;
    Status persisted;
};
RecordedSnooze record_snooze(std::string_view task_id, const Clock& clock);

}  // namespace quillomore::snooze_count
