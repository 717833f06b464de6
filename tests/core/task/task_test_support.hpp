#pragma once
// Shared by the task-store tests: a private HOME for each test and raw SQLite access for
// building fixture databases the way another program (or an older build) would have left them.

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/task/task_model.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::task {
// Readable failure output for tasks.
inline void PrintTo(const TaskItem& task, std::ostream* os) { *os << to_compact_json(task); }
}  // namespace quillomore::task

namespace quillomore::task::testing {

using TempHome = quillomore::testing::ScopedHome;

// A raw connection of the test's own, beside the one under test.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\n in: " << sql;
        sqlite3_free(message);
    }

    // First column of the first row as text ("NULL" for a null value), or "" when no row.
    std::string scalar(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        std::string out;
        if (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(st, 0);
            out = text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        sqlite3_finalize(st);
        return out;
    }

    std::int64_t user_version() { return std::stoll(scalar("PRAGMA user_version")); }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace quillomore::task::testing
