/*
 * Wraps the SQLite C interface in objects that release their handles when destroyed and turn error
 * codes into exceptions. A Statement is prepared on a Database, bound, stepped and then read, and
 * a Transaction brackets several of them. Statements and transactions must end before their
 * Database does, because sqlite3_close refuses a connection that still has unfinalised statements.
 */
#include "devserver/store/Database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace devserver {

namespace {

// SQLITE_ROW and SQLITE_DONE are the normal results of a step, not errors.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
}

} // namespace

Database::Database(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking of the connection, so callers must not use it from
    // two threads at once.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed.
        // The text is copied first because it belongs to that handle.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    // SQLite keeps the foreign key setting per connection, so it has to be set at each open.
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

// Counts the rows of the latest INSERT, UPDATE or DELETE only, so ask right after running it.
std::int64_t Database::changes() const {
    return sqlite3_changes64(db_);
}

Statement::Statement(Database& db, const char* sql) : db_(db) {
    check(db.handle(), sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr));
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may be a temporary.
    check(db_.handle(), sqlite3_bind_text(stmt_, index, value.data(), int(value.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    check(db_.handle(), sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& value) {
    return value ? bind(index, *value) : bindNull(index);
}

Statement& Statement::bindNull(int index) {
    check(db_.handle(), sqlite3_bind_null(stmt_, index));
    return *this;
}

// Bind everything before the first step: SQLite refuses new values on a statement that has been
// stepped, and this class has no reset.
bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    check(db_.handle(), rc);
    return rc == SQLITE_ROW;
}

void Statement::run() {
    while (step()) {
    }
}

// NULL reads as an empty string; use optionalText to tell them apart. The text is fetched before
// its length because fetching may convert the value.
std::string Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? std::string(data, std::size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::optional<std::string> Statement::optionalText(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        return std::nullopt;
    return text(column);
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

// IMMEDIATE takes the write lock now rather than at the first write, so waiting or failing for it
// happens before any work is done.
Transaction::Transaction(Database& db) : db_(db) {
    db_.exec("BEGIN IMMEDIATE");
}

// A failed rollback is ignored, since this may run while an exception is already on its way.
Transaction::~Transaction() {
    if (!done_)
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // Set only once COMMIT has succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

} // namespace devserver
