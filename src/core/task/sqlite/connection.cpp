/*
 * Wraps the SQLite C API in two move-only owners. Connection::open applies the connection settings
 * and hands out Statements through prepare. Each Statement keeps the raw connection pointer beside
 * its own handle, so it can read error messages and change counts. Failures become Status or
 * Result values carrying SQLite's text, chosen by error_text.
 */
#include "core/task/sqlite/connection.hpp"

#include <sqlite3.h>

#include <utility>

namespace quillomore::sqlite {
namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
constexpr int kBusyTimeoutMs = 5000;

// The connection's message is more specific. The generic text for the code is used when there is
// no handle or no message.
std::string error_text(sqlite3* db, int rc) {
    if (db != nullptr) {
        if (const char* msg = sqlite3_errmsg(db); msg != nullptr && *msg != '\0') return msg;
    }
    return sqlite3_errstr(rc);
}

}  // namespace

std::string_view name_of(ValueType type) {
    switch (type) {
        case ValueType::Integer: return "Integer";
        case ValueType::Real: return "Real";
        case ValueType::Text: return "Text";
        case ValueType::Blob: return "Blob";
        case ValueType::Null: return "Null";
    }
    return "";
}

// ---- Statement ---------------------------------------------------------------------------------

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // Finalizes its own statement first. sqlite3_finalize on a null handle does nothing, so an
        // empty target needs no check.
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Status Statement::check_bind(int rc) const {
    if (rc == SQLITE_OK) return {};
    return err(error_text(db_, rc));
}

Status Statement::bind_text(int index, std::string_view text) {
    // The explicit byte length lets a string_view that is not NUL-terminated be bound as is.
    return check_bind(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Status Statement::bind_optional_text(int index, const std::optional<std::string>& text) {
    return text ? bind_text(index, *text) : bind_null(index);
}

Status Statement::bind_int64(int index, std::int64_t value) {
    return check_bind(sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value)));
}

Status Statement::bind_null(int index) { return check_bind(sqlite3_bind_null(stmt_, index)); }

Result<bool> Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The message is taken before the reset, which can replace the connection's error state. The
    // reset leaves the statement ready to run again.
    std::string why = error_text(db_, rc);
    sqlite3_reset(stmt_);
    return err(std::move(why));
}

Result<std::uint64_t> Statement::run() {
    for (;;) {
        auto more = step();
        if (!more) return err(std::move(more).error());
        if (!*more) break;
    }
    // sqlite3_changes64 reports the most recent INSERT, UPDATE or DELETE on the connection, so
    // after a SELECT it repeats an earlier count.
    return static_cast<std::uint64_t>(sqlite3_changes64(db_));
}

ValueType Statement::column_type(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER: return ValueType::Integer;
        case SQLITE_FLOAT: return ValueType::Real;
        case SQLITE_TEXT: return ValueType::Text;
        case SQLITE_BLOB: return ValueType::Blob;
        default: return ValueType::Null;
    }
}

std::string_view Statement::column_text(int column) const {
    // Text is fetched before the byte count, the order SQLite needs for the length to match the
    // returned form. A NULL value gives an empty view.
    const auto* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (text == nullptr) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)};
}

std::int64_t Statement::column_int64(int column) const {
    return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

std::string_view Statement::column_name(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name != nullptr ? std::string_view(name) : std::string_view();
}

// ---- Connection --------------------------------------------------------------------------------

Result<Connection> Connection::open(const std::string& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, kOpenFlags, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = error_text(db, rc);
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here; closing
        // null does nothing.
        sqlite3_close(db);
        return err(std::move(why));
    }
    // Wrapped before the remaining setup, so the early return below closes the handle through the
    // destructor.
    Connection connection(db);
    sqlite3_extended_result_codes(db, 1);
    if (const int busy = sqlite3_busy_timeout(db, kBusyTimeoutMs); busy != SQLITE_OK) {
        return err(error_text(db, busy));
    }
    return connection;
}

Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        sqlite3_close(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

// Every statement is finalized by its owner before the connection goes, so a plain close
// releases everything.
Connection::~Connection() { sqlite3_close(db_); }

Result<Statement> Connection::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in sql is compiled. Any text after it is ignored, because no tail
    // pointer is asked for.
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return err(error_text(db_, rc));
    }
    // Text holding only whitespace or comments succeeds with no statement.
    if (stmt == nullptr) return err("statement text holds no statement");
    return Statement(db_, stmt);
}

Status Connection::execute_batch(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return {};
    std::string why = message != nullptr ? std::string(message) : error_text(db_, rc);
    // The message belongs to SQLite and must be released with sqlite3_free; freeing null does
    // nothing.
    sqlite3_free(message);
    return err(std::move(why));
}

std::uint64_t Connection::changes() const { return static_cast<std::uint64_t>(sqlite3_changes64(db_)); }

}  // namespace quillomore::sqlite
