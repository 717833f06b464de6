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

namespace quillomore::task {
// Readable failure output for tasks.
inline void PrintTo(const TaskItem& task, std::ostream* os) { *os << to_compact_json(task); }
}  // namespace quillomore::task

namespace quillomore::task::testing {

// Points HOME at a fresh temporary folder for the life of the object, then restores it.
class TempHome {
public:
    TempHome() {
        if (const char* old = std::getenv("HOME")) saved_ = old;
        std::string pattern = (std::filesystem::temp_directory_path() / "quillomore-home-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
        setenv("HOME", path_.c_str(), 1);
    }
    ~TempHome() {
        if (saved_) {
            setenv("HOME", saved_->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::optional<std::string> saved_;
    std::filesystem::path path_;
};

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
