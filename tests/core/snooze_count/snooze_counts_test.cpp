/*
 * Exercises snooze counts kept in snooze_counts.json in the data folder of a private HOME, with
 * the zone pinned to Santiago and a fixed clock at local noon. Reading keeps only entries dated on
 * the clock's local day and rewrites the file when it drops any, but leaves an unparsable file
 * untouched. record_snooze reads, raises and writes in one step, first keeping an unreadable
 * file's bytes as .bad. Writes use a fixed layout sorted by key, keep an existing file's mode and,
 * on failure, leave the old file whole with nothing else beside it.
 */
#include "core/snooze_count/snooze_counts.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "core/common/atomic_file.hpp"
#include "support/pinned_env.hpp"
#include "support/utc_instant.hpp"

namespace quillomore::snooze_count {
namespace {
namespace fs = std::filesystem;

using quillomore::testing::utc;

class SnoozeCountsTest : public ::testing::Test {
protected:
    // Declared before zone_ and clock_, so HOME is pinned first and restored last, since members
    // are destroyed in reverse order.
    quillomore::testing::ScopedHome home_;
    quillomore::testing::ScopedTimeZone zone_{"America/Santiago"};
    // 2026-05-04 12:00 local time in Santiago (UTC-4).
    FixedClock clock_{utc(2026, 5, 4, 16, 0)};
    // 16:00 UTC minus four hours is local noon, so kToday is the same calendar day in UTC and in
    // Santiago.
    static constexpr const char* kToday = "2026-05-04";
    static constexpr const char* kYesterday = "2026-05-03";

    fs::path file() const { return home_.path() / ".quillomore" / "snooze_counts.json"; }

    void put_file(const std::string& bytes) const {
        fs::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary) << bytes;
    }
    std::string file_bytes() const {
        // A missing file reads as <missing>, so tests compare bytes without a separate existence
        // check.
        auto bytes = read_whole_file(file());
        return bytes ? *bytes : std::string("<missing>");
    }
};

TEST_F(SnoozeCountsTest, MissingFileMeansNoSnoozesAndCreatesNothing) {
    EXPECT_TRUE(read_counts(clock_).empty());
    // Reading alone must not create the data folder or the file.
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(counts_for_today(read_counts(clock_), kToday).empty());
}

TEST_F(SnoozeCountsTest, ReadDropsOtherDaysAndRewritesTheFile) {
    struct Case {
        std::string file;
        Entries expected;
        std::string rewritten;
    } cases[] = {
        {R"({"entries":{"a":{"date":"2026-05-03","count":2}}})", {}, "{\n  \"entries\": {}\n}"},
        {R"({"entries":{"a":{"date":"2026-05-03","count":2},"b":{"date":"2026-05-04","count":5}}})",
         {{"b", {kToday, 5}}},
         "{\n  \"entries\": {\n    \"b\": {\n      \"date\": \"2026-05-04\",\n      \"count\": 5\n    }\n  }\n}"},
        // A day in the future, after the clock was set back, goes too.
        {R"({"entries":{"a":{"date":"2026-05-05","count":1},"b":{"count":1,"date":"2026-05-04"}}})",
         {{"b", {kToday, 1}}},
         "{\n  \"entries\": {\n    \"b\": {\n      \"date\": \"2026-05-04\",\n      \"count\": 1\n    }\n  }\n}"},
    };
    // Each case overwrites the same file. The rewrite puts date before count whatever the input
    // order, indents by two spaces, and writes an empty entries object once every entry is
    // dropped. Entries dated after the local day are dropped just like older ones.
    for (const auto& c : cases) {
        put_file(c.file);
        EXPECT_EQ(read_counts(clock_), c.expected) << c.file;
        EXPECT_EQ(file_bytes(), c.rewritten) << c.file;
    }
}

TEST_F(SnoozeCountsTest, UnparsableFileCountsAsNoSnoozesAndStaysUntouched) {
    // Any defect fails the whole document: a missing field; a count that is negative, fractional,
    // a string or 4294967296 (one past the 32-bit maximum); a non-string date; a repeated key
    // inside an entry or at the top level; null or array entries; trailing text; or a key holding
    // a stray byte.
    const std::string files[] = {
        "not json",
        "",
        R"({"entries":{"a":{"date":"2026-05-04"}}})",
        R"({"entries":{"a":{"count":1}}})",
        R"({"entries":{"a":{"date":"2026-05-04","count":-1}}})",
        R"({"entries":{"a":{"date":"2026-05-04","count":4294967296}}})",
        R"({"entries":{"a":{"date":"2026-05-04","count":1.5}}})",
        R"({"entries":{"a":{"date":"2026-05-04","count":"1"}}})",
        R"({"entries":{"a":{"date":20260504,"count":1}}})",
        R"({"entries":{"a":{"date":"2026-05-04","count":1,"count":2}}})",
        R"({"entries":{},"entries":{}})",
        R"({"entries":null})",
        R"({"entries":[]})",
        R"({"entries":{"a":{"date":"2026-05-03","count":1}}} trailing)",
        "{\"entries\":{\"\xff\":{\"date\":\"2026-05-03\",\"count\":1}}}",
        // One bad entry spoils the whole document, even one of another day.
        R"({"entries":{"a":{"date":"2026-05-04","count":1},"b":{"date":"2026-05-03"}}})",
    };
    for (const auto& bytes : files) {
        put_file(bytes);
        EXPECT_TRUE(read_counts(clock_).empty()) << bytes;
        // An unparsable file is never rewritten, so its bytes are still there to be kept aside
        // when a snooze later writes over it.
        EXPECT_EQ(file_bytes(), bytes) << "rewritten: " << bytes;
    }
}

TEST_F(SnoozeCountsTest, AnUnreadableFileIsKeptAsBadBeforeASnoozeWritesOverIt) {
    // Cut off mid-key, so reading fails and record_snooze must save these bytes to the .bad file
    // before writing.
    const std::string truncated = R"({"entries":{"a":{"date":"2026-05-04","cou)";
    put_file(truncated);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(record_snooze("b", clock_).count, 1u);
    const std::string bad = file().string() + ".bad";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Quillomore: snooze_counts.json could not be read; its contents were kept as " + bad + "\n");
    EXPECT_EQ(read_whole_file(bad).value(), truncated);
    // The new file holds only the fresh entry, counted from 1 because nothing readable was there.
    EXPECT_EQ(read_counts(clock_), (Entries{{"b", {kToday, 1}}}));
}

TEST_F(SnoozeCountsTest, LenientWhereTheFormatAllowsIt) {
    // Unknown fields are ignored, 4294967295 fits, a repeated entry name keeps its last value
    // (unlike a repeated field inside an entry, which is refused), and an entry may also be a
    // two-element array of date then count.
    struct Case {
        std::string file;
        Entries expected;
    } cases[] = {
        {R"({})", {}},
        {R"({"other":[1,2]})", {}},
        {R"({"entries":{"a":{"date":"2026-05-04","count":4294967295,"note":"x"}},"v":1})",
         {{"a", {kToday, 4294967295u}}}},
        {R"({"entries":{"a":{"date":"2026-05-04","count":1},"a":{"date":"2026-05-04","count":7}}})",
         {{"a", {kToday, 7}}}},
        {R"({"entries":{"a":["2026-05-04",3]}})", {{"a", {kToday, 3}}}},
    };
    for (const auto& c : cases) {
        put_file(c.file);
        EXPECT_EQ(read_counts(clock_), c.expected) << c.file;
        EXPECT_EQ(file_bytes(), c.file) << "nothing was dropped, so nothing is rewritten: " << c.file;
    }
}

TEST_F(SnoozeCountsTest, WriteKeepsOnlyTodayInTheFixedLayout) {
    // The entry from the day before is dropped on write, and the rest come out sorted by key, a
    // before b, despite the insertion order. Writing again yields identical bytes.
    Entries entries{{"b", {kToday, 2}}, {"a", {kToday, 1}}, {"old", {kYesterday, 9}}};
    ASSERT_TRUE(write_counts(entries, clock_).ok());
    const std::string golden =
        "{\n  \"entries\": {\n"
        "    \"a\": {\n      \"date\": \"2026-05-04\",\n      \"count\": 1\n    },\n"
        "    \"b\": {\n      \"date\": \"2026-05-04\",\n      \"count\": 2\n    }\n"
        "  }\n}";
    EXPECT_EQ(file_bytes(), golden);
    ASSERT_TRUE(write_counts(entries, clock_).ok());
    EXPECT_EQ(file_bytes(), golden);
}

// 03:30 UTC is 23:30 in Santiago, still kToday locally though the UTC date has moved on. One hour
// later it is 00:30 local on the next day, so the earlier entries no longer count.
TEST_F(SnoozeCountsTest, CountsRiseWithinADayAndRestartAfterTheLocalDateChanges) {
    // 23:30 local time; an hour later the UTC date is unchanged but the local one has moved on.
    clock_.set(utc(2026, 5, 5, 3, 30));
    EXPECT_EQ(record_snooze("t1", clock_).count, 1u);
    EXPECT_EQ(record_snooze("t1", clock_).count, 2u);
    const RecordedSnooze third = record_snooze("t1", clock_);
    EXPECT_TRUE(third.persisted.ok());
    EXPECT_EQ(third.count, 3u);
    EXPECT_EQ(third.date, "2026-05-04");
    EXPECT_EQ(record_snooze("t2", clock_).count, 1u);
    EXPECT_EQ(counts_for_today(read_counts(clock_), "2026-05-04"), (TodayCounts{{"t1", 3}, {"t2", 1}}));

    clock_.advance_seconds(3600);
    // The read alone drops the stale entries and rewrites the file empty, before any new snooze is
    // recorded.
    EXPECT_TRUE(read_counts(clock_).empty());
    EXPECT_EQ(file_bytes(), "{\n  \"entries\": {}\n}");
    const RecordedSnooze next_day = record_snooze("t1", clock_);
    EXPECT_EQ(next_day.count, 1u);
    EXPECT_EQ(next_day.date, "2026-05-05");
}

TEST_F(SnoozeCountsTest, CountSaturatesAtTheTopOfItsRange) {
    // 4294967294 + 1 reaches the 32-bit maximum, and the next snooze stays there instead of
    // wrapping to 0.
    put_file(R"({"entries":{"t":{"date":"2026-05-04","count":4294967294}}})");
    EXPECT_EQ(record_snooze("t", clock_).count, 4294967295u);
    EXPECT_EQ(record_snooze("t", clock_).count, 4294967295u);
    EXPECT_EQ(read_counts(clock_).at("t").count, std::numeric_limits<std::uint32_t>::max());
}

TEST_F(SnoozeCountsTest, CountsForTodayKeepsOnlyThatDay) {
    Entries entries{{"a", {kToday, 4}}, {"b", {kYesterday, 2}}};
    EXPECT_EQ(counts_for_today(entries, kToday), (TodayCounts{{"a", 4}}));
    EXPECT_EQ(counts_for_today(entries, kYesterday), (TodayCounts{{"b", 2}}));
}

TEST_F(SnoozeCountsTest, FileKeepsTheModeItWasCreatedWith) {
    // The guard restores the process umask even when an ASSERT returns early. With umask 027, a
    // new file gets 0666 & ~027 = 0640.
    struct MaskGuard {
        mode_t old = ::umask(027);
        ~MaskGuard() { ::umask(old); }
    } mask;
    ASSERT_TRUE(write_counts({{"a", {kToday, 1}}}, clock_).ok());
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    ::umask(077);
    ::chmod(file().c_str(), 0604);
    // After the chmod to 0604, the stricter umask 077 would give a new file 0600, so 0604 here
    // shows the rewrite kept the existing file's mode.
    ASSERT_TRUE(write_counts({{"a", {kToday, 2}}}, clock_).ok());
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(SnoozeCountsTest, FailedWriteLeavesTheOldFileWhole) {
    ASSERT_TRUE(write_counts({{"a", {kToday, 1}}}, clock_).ok());
    const std::string before = file_bytes();
    // The hook refuses every write size, so the replace fails partway. It is reset before any
    // ASSERT so a failure cannot leave it set.
    set_write_fault_hook_for_tests([](std::size_t) { return false; });
    const RecordedSnooze recorded = record_snooze("a", clock_);
    set_write_fault_hook_for_tests(nullptr);

    ASSERT_FALSE(recorded.persisted.ok());
    EXPECT_EQ(recorded.persisted.error(), "Failed to persist snooze counts: No space left on device");
    // The returned count is still raised to 2 though the file keeps the count of 1, and the
    // refused write is reported as no space left.
    EXPECT_EQ(recorded.count, 2u);
    EXPECT_EQ(file_bytes(), before);
    // Only the target file may remain, with no temporary file left by the failed write.
    for (const auto& item : fs::directory_iterator(file().parent_path())) {
        EXPECT_EQ(item.path().filename(), "snooze_counts.json") << "left behind: " << item.path();
    }
}

TEST_F(SnoozeCountsTest, SerializeFailureTouchesNothing) {
    put_file("keep me");
    // This key cannot be serialised, so the write fails before the existing file is touched.
    const Status st = write_counts({{"\xff\xfe", {kToday, 1}}}, clock_);
    ASSERT_FALSE(st.ok());
    // rfind from position 0 matches only at the start, so this checks the message prefix.
    EXPECT_EQ(st.error().rfind("Failed to serialize snooze counts: ", 0), 0u) << st.error();
    EXPECT_EQ(file_bytes(), "keep me");
}

TEST_F(SnoozeCountsTest, UnusableDataFolderIsReportedInItsOwnWords) {
    const fs::path not_a_folder = home_.path() / "plain-file";
    std::ofstream(not_a_folder) << "x";
    // HOME is now a plain file, so the data folder cannot be made: reading quietly gives nothing
    // while writing reports the folder error. ScopedEnv puts HOME back when the test ends.
    quillomore::testing::ScopedEnv home("HOME", not_a_folder.string());
    EXPECT_TRUE(read_counts(clock_).empty());
    const Status st = write_counts({{"a", {kToday, 1}}}, clock_);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().rfind("Unable to create app directory: ", 0), 0u) << st.error();
}

}  // namespace
}  // namespace quillomore::snooze_count
