// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "baseline/sqlite_database.h"

#include <sqlite3.h>

namespace qs {

// Wraps SQLite's C calls so that connections and statements are owned by unique_ptrs and failures
// come back as result codes. A database is opened first; Prepare then fills a SqliteStatement,
// whose parameters are bound, which is stepped and whose columns are read, with Reset before
// another run. Parameters count from 1, columns from 0. After a failure, LastError has to be asked
// before another call on that connection replaces the text.
void SqliteStatement::Finalise::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

int SqliteStatement::BindInt(int index, int64_t value) {
    return sqlite3_bind_int64(statement_.get(), index, value);
}

// Roots and filter go into NOT NULL columns and are still empty when a recording begins, so an
// empty value must not turn into NULL.
int SqliteStatement::BindBytes(int index, std::string_view bytes) {
    // A zero-length blob is still a value, not NULL.
    return bytes.empty() ? sqlite3_bind_zeroblob(statement_.get(), index, 0)
                         : sqlite3_bind_blob64(statement_.get(), index, bytes.data(), bytes.size(),
                                               SQLITE_TRANSIENT);
}

int SqliteStatement::BindText(int index, std::string_view text) {
    return sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

int SqliteStatement::BindNull(int index) {
    return sqlite3_bind_null(statement_.get(), index);
}

int SqliteStatement::Step() {
    return sqlite3_step(statement_.get());
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

std::string SqliteStatement::Bytes(int column) const {
    // The blob is fetched before its size, the order SQLite advises for the two calls. NULL and a
    // zero-length blob both come back as an empty string; IsNull tells them apart.
    const void* data = sqlite3_column_blob(statement_.get(), column);
    const int size = sqlite3_column_bytes(statement_.get(), column);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

void SqliteDatabase::Close::operator()(sqlite3* database) const {
    // This form of close waits for statements not yet finalised, so a SqliteStatement may outlive
    // its database object.
    sqlite3_close_v2(database);
}

int SqliteDatabase::OpenWith(const std::string& path, int flags) {
    sqlite3* handle = nullptr;
    // No URI names and no following of a path as anything but a file name.
    const int code = sqlite3_open_v2(path.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    database_.reset(handle);  // a failed open still gives a handle to close
    if (code != SQLITE_OK) {
        return code;
    }
    // Keeps to primary codes, which FromCode's switch needs: SQLITE_BUSY_SNAPSHOT (517) arrives as
    // SQLITE_BUSY (5).
    sqlite3_extended_result_codes(handle, 0);
    return SQLITE_OK;
}

int SqliteDatabase::Open(const std::string& path, bool create) {
    return OpenWith(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
}

int SqliteDatabase::OpenReadOnly(const std::string& path) {
    return OpenWith(path, SQLITE_OPEN_READONLY);
}

int SqliteDatabase::Execute(const char* sql) {
    return sqlite3_exec(database_.get(), sql, nullptr, nullptr, nullptr);
}

int SqliteDatabase::Prepare(const char* sql, SqliteStatement& statement) {
    sqlite3_stmt* handle = nullptr;
    const int code = sqlite3_prepare_v2(database_.get(), sql, -1, &handle, nullptr);
    // On failure the handle is null, so the statement ends up empty; one it held before is
    // finalised either way.
    statement.statement_.reset(handle);
    return code;
}

void SqliteDatabase::WaitWhenBusy(int milliseconds) {
    sqlite3_busy_timeout(database_.get(), milliseconds);
}

std::string SqliteDatabase::LastError() const {
    return database_ ? sqlite3_errmsg(database_.get()) : "out of memory";
}

}  // namespace qs
