/*
 * Keeps per-task snooze counts for the current local day in a JSON file in the app data folder.
 * record_snooze drives the cycle: read_counts loads and strictly parses the file and drops other
 * days' entries, next_count raises the task's count, and write_counts writes the survivors in
 * sorted order and swaps them in atomically. Reading never fails, and it rewrites the file when it
 * dropped stale entries. Writing first keeps a copy of a file that no longer parses, then keeps
 * the file's permission bits. Each step asks the clock for today's day key on its own.
 */
#include "core/snooze_count/snooze_counts.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/common/atomic_file.hpp"
#include "core/common/local_time.hpp"
#include "core/common/unreadable_copy.hpp"
#include "core/common/strict_json.hpp"
#include "core/paths/app_data_dir.hpp"

namespace quillomore::snooze_count {
namespace {
namespace fs = std::filesystem;

// The one top-level key. visit_record matches fields by their position in these arrays, so
// read_entry's index 0 is "date" and any other index is "count".
constexpr std::array<std::string_view, 1> kRootFields{"entries"};
constexpr std::array<std::string_view, 2> kEntryFields{"date", "count"};

Result<Entry> read_entry(const json::WireJson& value) {
    Entry entry;
    auto present = json::visit_record(value, "Entry", kEntryFields, [&](std::size_t field, const json::WireJson& v) -> Status {
        if (field == 0) {
            auto date = json::read_string(v);
            if (!date) return err(std::move(date).error());
            entry.date = std::move(*date);
        } else {
            auto count = json::read_u32(v);
            if (!count) return err(std::move(count).error());
            entry.count = *count;
        }
        return {};
    });
    if (!present) return err(std::move(present).error());
    // visit_record reports which fields appeared. A record lacking date or count is rejected
    // rather than defaulted, so an entry with only a date fails on "count".
    for (std::size_t i = 0; i < kEntryFields.size(); ++i) {
        if (!(*present)[i]) return err(json::missing_field(kEntryFields[i]));
    }
    return entry;
}

}  // namespace

Result<Entries> parse_counts_document(std::string_view text) {
    auto document = json::parse_strict(text);
    if (!document) return err(std::move(document).error());
    Entries entries;
    auto present = json::visit_record(*document, "SnoozeCounts", kRootFields,
                                      [&](std::size_t, const json::WireJson& map) -> Status {
        if (!map.is_object()) return err(json::invalid_type(map, "a map"));
        // A task id given twice keeps its later entry.
        for (const auto& [task_id, value] : map.items()) {
            auto entry = read_entry(value);
            if (!entry) return err(std::move(entry).error());
            entries[task_id] = std::move(*entry);
        }
        return {};
    });
    if (!present) return err(std::move(present).error());
    return entries;
}

namespace {

std::size_t drop_other_days(Entries& entries, std::string_view day_key) {
    // Returns how many entries were removed; read_counts uses this to decide whether the file
    // needs rewriting.
    return std::erase_if(entries, [&](const auto& item) { return item.second.date != day_key; });
}

Result<std::string> serialize(const Entries& entries) {
    // Sorted, so that the same counts always give the same bytes.
    std::vector<const Entries::value_type*> sorted;
    sorted.reserve(entries.size());
    for (const auto& item : entries) sorted.push_back(&item);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

    // ordered_json keeps insertion order, so the sorted task ids stay sorted in the output.
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    for (const auto* item : sorted) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["date"] = item->second.date;
        entry["count"] = item->second.count;
        map[item->first] = std::move(entry);
    }
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["entries"] = std::move(map);
    try {
        // dump throws a nlohmann exception for a string that is not valid UTF-8, such as a task id
        // holding stray bytes. It becomes an error here instead of escaping.
        return root.dump(2);
    } catch (const nlohmann::json::exception& e) {
        return err(std::string("Failed to serialize snooze counts: ") + e.what());
    }
}

// The process's file-creation mask, read without changing it (umask(2) can only set it).
std::optional<mode_t> current_umask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The line reads like "Umask:\t0022". stoul skips the tab and parses the octal digits
        // after the six-character label.
        if (line.rfind("Umask:", 0) == 0) {
            try {
                return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            } catch (...) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

// The file keeps the permissions it was first created with: an existing file's mode, else
// what a plain create would give under the current mask.
mode_t mode_for(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) return st.st_mode & 07777;
    // Worked case: a mask of 022 gives 0666 & ~022 = 0644. 022 is also assumed when /proc cannot
    // be read.
    return 0666 & ~current_umask().value_or(022);
}

}  // namespace

std::string today_local(const Clock& clock) { return local_date_key(clock.now_utc()); }

Entries read_counts(const Clock& clock) {
    const std::string today = today_local(clock);
    auto dir = paths::app_data_dir();
    if (!dir) return {};
    auto text = read_whole_file(*dir / kFileName);
    if (!text) return {};
    auto parsed = parse_counts_document(*text);
    if (!parsed) return {};
    Entries entries = std::move(*parsed);
    // The file is rewritten only when something was dropped, so reading an already-current file
    // touches nothing. The write's failure is ignored because the returned entries are correct
    // either way.
    if (drop_other_days(entries, today) > 0) static_cast<void>(write_counts(entries, clock));
    return entries;
}

Status write_counts(const Entries& entries, const Clock& clock) {
    auto dir = paths::app_data_dir();
    if (!dir) return err(std::move(dir).error());
    Entries today_only = entries;
    drop_other_days(today_only, today_local(clock));
    auto bytes = serialize(today_only);
    if (!bytes) return err(std::move(bytes).error());
    const fs::path file = *dir / kFileName;
    // An existing file that fails to parse is copied aside before it is overwritten, and if that
    // copy fails nothing is replaced. A missing file fails read_whole_file and skips this step.
    if (auto old = read_whole_file(file); old && !parse_counts_document(*old)) {
        if (Status kept = keep_unreadable_copy(file, *old); !kept) {
            return err("Failed to persist snooze counts: could not keep the unreadable file: " + kept.error());
        }
    }
    // The mode is taken before the swap, so a replaced file keeps its old bits and a new one gets
    // 0666 under the umask.
    if (Status written = replace_file_atomically(file, *bytes, mode_for(file)); !written) {
        return err("Failed to persist snooze counts: " + written.error());
    }
    return {};
}

TodayCounts counts_for_today(Entries entries, std::string_view day_key) {
    TodayCounts counts;
    for (auto& [task_id, entry] : entries) {
        if (entry.date == day_key) counts.emplace(task_id, entry.count);
    }
    return counts;
}

std::uint32_t next_count(const Entries& entries, std::string_view task_id, std::string_view day_key) {
    const auto found = entries.find(std::string(task_id));
    if (found == entries.end() || found->second.date != day_key) return 1;
    const std::uint32_t old = found->second.count;
    // At 4294967295 the count stays there instead of wrapping to 0.
    return old == std::numeric_limits<std::uint32_t>::max() ? old : old + 1;
}

RecordedSnooze record_snooze(std::string_view task_id, const Clock& clock) {
    std::string today = today_local(clock);
    Entries entries = read_counts(clock);
    const std::uint32_t count = next_count(entries, task_id, today);
    entries[std::string(task_id)] = Entry{today, count};
    Status persisted = write_counts(entries, clock);
    // The count is returned even when persisting failed, with the failure carried in persisted.
    return RecordedSnooze{count, std::move(today), std::move(persisted)};
}

}  // namespace quillomore::snooze_count
