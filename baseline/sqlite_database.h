// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A small owner of an SQLite connection and its prepared statements: every handle is
// closed by its destructor, every call returns the SQLite result code and nothing throws.
// One connection per thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace qs {

class SqliteStatement {
  public:
    SqliteStatement() = default;
    [[nodiscard]] bool Valid() const { return statement_ != nullptr; }

    // Binds a value to the parameter `index` (from 1); the bytes are copied.
    int BindInt(int index, int64_t value);
    int BindBytes(int index, std::string_view bytes);
    int BindText(int index, std::string_view text);
    int BindNull(int index);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Makes the statement ready to run again with new values.
    void Reset();

    [[nodiscard]] int64_t Int(int column) const;
    [[nodiscard]] std::string Bytes(int column) const;
    [[nodiscard]] bool IsNull(int column) const;

  private:
    friend class SqliteDatabase;
    struct Finalise {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3_stmt, Finalise> statement_;
};

class SqliteDatabase {
  public:
    // Opens `path` for reading and writing, creating it when `create`; the result code of
    // the open (SQLITE_OK on success).
    int Open(const std::string& path, bool create);
    int OpenReadOnly(const std::string& path);
    [[nodiscard]] bool IsOpen() const { return database_ != nullptr; }

    // Runs statements that return no rows.
    int Execute(const char* sql);
    int Prepare(const char* sql, SqliteStatement& statement);
    // How long a write waits for another connection's lock before SQLITE_BUSY.
    void WaitWhenBusy(int milliseconds);
    // The text of the last failure on this connection.
    [[nodiscard]] std::string LastError() const;

  private:
    struct Close {
        void operator()(sqlite3* database) const;
    };
    int OpenWith(const std::string& path, int flags);
    std::unique_ptr<sqlite3, Close> database_;
};

}  // namespace qs
