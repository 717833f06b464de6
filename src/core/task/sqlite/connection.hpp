#pragma once
// A thin owner of one SQLite connection and its prepared statements. Values only ever reach
// SQL through bound parameters; the texts handed to `prepare` and `execute_batch` are the
// program's own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace quillomore::sqlite {

// The SQLite storage class of a column value.
enum class ValueType { Integer, Real, Text, Blob, Null };
std::string_view name_of(ValueType type);

class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    // Parameters are numbered from 1. Texts are copied by SQLite.
    Status bind_text(int index, std::string_view text);
    Status bind_optional_text(int index, const std::optional<std::string>& text);
    Status bind_int64(int index, std::int64_t value);
    Status bind_null(int index);

    // True while a row is available, false once the statement is done.
    Result<bool> step();
    // Runs the statement to completion, answering the number of rows it changed.
    Result<std::uint64_t> run();

    ValueType column_type(int column) const;
    // Valid until the next step; only meaningful for a Text value.
    std::string_view column_text(int column) const;
    std::int64_t column_int64(int column) const;
    std::string_view column_name(int column) const;

private:
    friend class Connection;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    Status check_bind(int rc) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
public:
    // Opens read-write, creating the file, with URI file names and without SQLite's own
    // mutex; extended result codes on, busy time-out 5000 ms, nothing else configured.
    static Result<Connection> open(const std::string& path);

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    Result<Statement> prepare(std::string_view sql);
    // Runs several statements of the program's own text, none of them with parameters.
    Status execute_batch(const std::string& sql);
    // Rows changed by the most recent statement.
    std::uint64_t changes() const;
    sqlite3* handle() const { return db_; }

private:
    explicit Connection(sqlite3* db) : db_(db) {}

    sqlite3* db_ = nullptr;
};

}  // namespace quillomore::sqlite
