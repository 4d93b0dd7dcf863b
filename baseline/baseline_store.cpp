// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "baseline/baseline_store.h"

#include <sqlite3.h>

#include <cstring>

#include "platform/visible_name.h"

namespace qs {
namespace {

// "QSB1": the mark that tells a baseline from any other SQLite file.
constexpr int64_t kApplicationId = 0x51534231;

// The entries are kept without a row id, keyed by baseline and path, so that a path is
// stored once.
constexpr const char* kCreateSchema =
    "PRAGMA application_id = 1364410929;"
    "PRAGMA user_version = 1;"
    "CREATE TABLE IF NOT EXISTS baselines ("
    " id INTEGER PRIMARY KEY, recorded_at INTEGER NOT NULL, source_root BLOB NOT NULL,"
    " target_root BLOB NOT NULL, filter BLOB NOT NULL, checks TEXT NOT NULL,"
    " root_is_folder INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS entries ("
    " baseline INTEGER NOT NULL REFERENCES baselines(id), path BLOB NOT NULL,"
    " kind INTEGER NOT NULL, size INTEGER NOT NULL, mode INTEGER NOT NULL,"
    " attributes INTEGER NOT NULL, write_time INTEGER NOT NULL, digest BLOB,"
    " PRIMARY KEY (baseline, path)) WITHOUT ROWID;";

// The mark stands as text inside kCreateSchema, where the constant cannot be used, so this keeps
// the hexadecimal and the decimal form from drifting apart.
static_assert(kApplicationId == 1364410929);

BaselineOutcome Problem(BaselineProblem problem, std::string detail = {}) {
    return {problem, std::move(detail)};
}

// What an SQLite result code says about the file.
BaselineOutcome FromCode(int code, const SqliteDatabase& database, bool writing) {
    // Relies on primary result codes, which OpenWith selects. The detail is taken at once, before
    // another call on the connection replaces SQLite's message.
    switch (code) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW:
            return {};
        case SQLITE_NOTADB:
            return Problem(BaselineProblem::NotABaseline);
        case SQLITE_CORRUPT:
            return Problem(BaselineProblem::Damaged, database.LastError());
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Problem(BaselineProblem::Busy);
        case SQLITE_CANTOPEN:
            return Problem(writing ? BaselineProblem::CannotWrite : BaselineProblem::CannotOpen,
                           database.LastError());
        default:
            return Problem(writing ? BaselineProblem::CannotWrite : BaselineProblem::CannotOpen,
                           database.LastError());
    }
}

int64_t PragmaValue(SqliteDatabase& database, const char* sql, int& code) {
    SqliteStatement statement;
    code = database.Prepare(sql, statement);
    if (code != SQLITE_OK) {
        return 0;
    }
    code = statement.Step();
    if (code != SQLITE_ROW) {
        return 0;
    }
    code = SQLITE_OK;
    return statement.Int(0);
}

// Whether the file is a baseline of a schema this program reads, and undamaged. A file
// without any table is `fresh` (a new or empty file).
BaselineOutcome CheckFile(SqliteDatabase& database, bool& fresh) {
    int code = SQLITE_OK;
    // Opening does not read the file, so for a reader a file that is no database first shows here,
    // as SQLITE_NOTADB.
    const int64_t application = PragmaValue(database, "PRAGMA application_id", code);
    if (code != SQLITE_OK) {
        return FromCode(code, database, false);
    }
    const int64_t tables = PragmaValue(database, "SELECT count(*) FROM sqlite_master", code);
    if (code != SQLITE_OK) {
        return FromCode(code, database, false);
    }
    // Both must be 0. A foreign database with three tables and no mark has application 0 and
    // tables 3, so it is not fresh and is refused just below as NotABaseline.
    fresh = application == 0 && tables == 0;
    if (fresh) {
        return {};
    }
    if (application != kApplicationId) {
        return Problem(BaselineProblem::NotABaseline);
    }
    const int64_t schema = PragmaValue(database, "PRAGMA user_version", code);
    if (code != SQLITE_OK) {
        return FromCode(code, database, false);
    }
    // An equal or lower number passes. With kBaselineSchema at 1, a file at 2 is refused and "2"
    // becomes the detail that Text prints.
    if (schema > kBaselineSchema) {
        return Problem(BaselineProblem::NewerSchema, std::to_string(schema));
    }
    SqliteStatement check;
    if (code = database.Prepare("PRAGMA quick_check", check); code != SQLITE_OK) {
        return FromCode(code, database, false);
    }
    // quick_check gives the single row "ok" for a sound database and otherwise rows that describe
    // the damage, of which the first becomes the detail. No row at all is turned into
    // SQLITE_CORRUPT, because FromCode reads SQLITE_DONE as success.
    code = check.Step();
    if (code != SQLITE_ROW) {
        return FromCode(code == SQLITE_DONE ? SQLITE_CORRUPT : code, database, false);
    }
    if (const std::string result = check.Bytes(0); result != "ok") {
        return Problem(BaselineProblem::Damaged, result);
    }
    return {};
}

// Expects seven columns from `first` on, in the order path, kind, size, mode, attributes,
// write_time, digest; the SELECTs in Latest and Merged must keep that order.
BaselineEntry EntryFrom(const SqliteStatement& row, int first) {
    BaselineEntry entry;
    entry.path = row.Bytes(first);
    entry.kind = static_cast<BaselineKind>(row.Int(first + 1));
    entry.size = static_cast<uint64_t>(row.Int(first + 2));
    entry.mode = static_cast<uint32_t>(row.Int(first + 3));
    entry.attributes = static_cast<uint32_t>(row.Int(first + 4));
    entry.writeTime = static_cast<FileTime>(row.Int(first + 5));
    const std::string digest = row.Bytes(first + 6);
    // The length test guards the memcpy below: a stored digest of another length is treated as
    // none.
    entry.hasDigest = !row.IsNull(first + 6) && digest.size() == entry.digest.size();
    if (entry.hasDigest) {
        std::memcpy(entry.digest.data(), digest.data(), digest.size());
    }
    return entry;
}

}  // namespace

// The file name and SQLite's messages go through VisibleName before they reach the user. For
// NewerSchema the detail is the schema number and stands inside the sentence; NotABaseline, Empty
// and Busy leave the detail out.
std::string BaselineOutcome::Text(const std::string& file) const {
    const std::string name = VisibleName(file, VisibleFor::Text);
    const std::string because =
        detail.empty() ? "" : " (" + VisibleName(detail, VisibleFor::Text) + ")";
    switch (problem) {
        case BaselineProblem::None:
            return {};
        case BaselineProblem::CannotOpen:
            return "the baseline " + name + " cannot be opened" + because;
        case BaselineProblem::NotABaseline:
            return name + " is not a baseline";
        case BaselineProblem::NewerSchema:
            return "the baseline " + name + " was written by a newer version (schema " + detail +
                   "; this one reads " + std::to_string(kBaselineSchema) + ")";
        case BaselineProblem::Damaged:
            return "the baseline " + name + " is damaged" + because;
        case BaselineProblem::Empty:
            return "the baseline file " + name + " holds no baseline";
        case BaselineProblem::Busy:
            return "the baseline " + name + " is being written by another run; try again later";
        case BaselineProblem::CannotWrite:
            return "the baseline " + name + " could not be written" + because;
    }
    return {};
}

BaselineOutcome BaselineReader::Open(const std::string& path) {
    // Read and write where it may, so that what a killed writer left in the journal is
    // rolled back before the baseline is read; read-only where the file allows no more.
    if (database_.Open(path, false) != SQLITE_OK) {
        if (const int code = database_.OpenReadOnly(path); code != SQLITE_OK) {
            return FromCode(code, database_, false);
        }
    }
    // Set before CheckFile, whose first query reads the file, so that a lock held by a writer is
    // waited for rather than reported at once.
    database_.WaitWhenBusy(kBusyWaitMs);
    bool fresh = false;
    BaselineOutcome outcome = CheckFile(database_, fresh);
    // CheckFile passes a file without tables because a writer can fill it, but a reader finds
    // nothing there. The problem Empty is kept for a file that has the tables and no baseline row.
    if (outcome.Ok() && fresh) {
        return Problem(BaselineProblem::NotABaseline);
    }
    return outcome;
}

// Latest means the highest id. After a failed step `entries` may hold only part of the rows, and
// `info` is filled before the entries are read, so both count only when the outcome is Ok.
BaselineOutcome BaselineReader::Latest(BaselineInfo& info, std::vector<BaselineEntry>& entries) {
    SqliteStatement head;
    int code = database_.Prepare(
        "SELECT id, recorded_at, source_root, target_root, filter, checks, root_is_folder"
        " FROM baselines ORDER BY id DESC LIMIT 1",
        head);
    if (code != SQLITE_OK) {
        return FromCode(code, database_, false);
    }
    code = head.Step();
    if (code == SQLITE_DONE) {
        return Problem(BaselineProblem::Empty);
    }
    if (code != SQLITE_ROW) {
        return FromCode(code, database_, false);
    }
    info.id = head.Int(0);
    info.recordedAt = head.Int(1);
    info.sourceRoot = head.Bytes(2);
    info.targetRoot = head.Bytes(3);
    info.filter = head.Bytes(4);
    info.checks = head.Bytes(5);
    info.rootIsFolder = head.Int(6) != 0;
    SqliteStatement rows;
    code = database_.Prepare(
        "SELECT path, kind, size, mode, attributes, write_time, digest FROM entries"
        " WHERE baseline = ? ORDER BY path",
        rows);
    if (code != SQLITE_OK) {
        return FromCode(code, database_, false);
    }
    rows.BindInt(1, info.id);
    entries.clear();
    while ((code = rows.Step()) == SQLITE_ROW) {
        entries.push_back(EntryFrom(rows, 0));
    }
    return FromCode(code, database_, false);
}

BaselineOutcome BaselineReader::Merged(std::unordered_map<std::string, BaselineEntry>& entries) {
    SqliteStatement rows;
    int code = database_.Prepare(
        "SELECT path, kind, size, mode, attributes, write_time, digest FROM entries"
        " ORDER BY baseline DESC",
        rows);
    if (code != SQLITE_OK) {
        return FromCode(code, database_, false);
    }
    entries.clear();
    while ((code = rows.Step()) == SQLITE_ROW) {
        BaselineEntry entry = EntryFrom(rows, 0);
        std::string key = entry.path;
        // Rows come newest baseline first and try_emplace keeps the first entry for a key: with
        // "a" in baselines 3 and 1, the entry of 3 stays. A path that only baseline 1 holds is
        // kept as well.
        entries.try_emplace(std::move(key), std::move(entry));
    }
    return FromCode(code, database_, false);
}

// open_ holds from BEGIN IMMEDIATE until a successful COMMIT, so each early return in Begin after
// the lock, and a run dropped midway, ends in this rollback.
BaselineWriter::~BaselineWriter() {
    if (open_) {
        static_cast<void>(database_.Execute("ROLLBACK"));
    }
}

BaselineOutcome BaselineWriter::Begin(const std::string& path, const BaselineInfo& info) {
    if (const int code = database_.Open(path, true); code != SQLITE_OK) {
        return FromCode(code, database_, true);
    }
    // Needed before BEGIN IMMEDIATE, which would otherwise fail with SQLITE_BUSY at once while
    // another writer holds the lock.
    database_.WaitWhenBusy(kBusyWaitMs);
    // The write lock first, so that a second writer waits here rather than midway.
    if (const int code = database_.Execute("BEGIN IMMEDIATE"); code != SQLITE_OK) {
        return FromCode(code, database_, true);
    }
    open_ = true;
    // The check runs under the write lock, so no other writer can change the file between it and
    // the insert. The value of fresh is not used further, as the schema script suits a new file
    // and an existing one.
    bool fresh = false;
    if (BaselineOutcome outcome = CheckFile(database_, fresh); !outcome.Ok()) {
        return outcome;
    }
    // The script is part of the transaction, so a rollback takes the tables and the mark with it
    // and a new file counts as fresh again.
    if (const int code = database_.Execute(kCreateSchema); code != SQLITE_OK) {
        return FromCode(code, database_, true);
    }
    // The row goes in before the run because the entries need its id; Commit later replaces the
    // roots, filter, checks and root_is_folder with the final values.
    SqliteStatement head;
    int code = database_.Prepare(
        "INSERT INTO baselines (recorded_at, source_root, target_root, filter, checks,"
        " root_is_folder) VALUES (?, ?, ?, ?, ?, ?)",
        head);
    if (code != SQLITE_OK) {
        return FromCode(code, database_, true);
    }
    head.BindInt(1, info.recordedAt);
    head.BindBytes(2, info.sourceRoot);
    head.BindBytes(3, info.targetRoot);
    head.BindBytes(4, info.filter);
    head.BindText(5, info.checks);
    head.BindInt(6, info.rootIsFolder ? 1 : 0);
    if (code = head.Step(); code != SQLITE_DONE) {
        return FromCode(code, database_, true);
    }
    int ignored = SQLITE_OK;
    // The id column is an INTEGER PRIMARY KEY and thus the rowid, so this is the id of the row
    // just inserted. Add and Commit both use it.
    id_ = PragmaValue(database_, "SELECT last_insert_rowid()", ignored);
    code = database_.Prepare(
        "INSERT OR REPLACE INTO entries (baseline, path, kind, size, mode, attributes,"
        " write_time, digest) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        insert_);
    return FromCode(code, database_, true);
}

// Usable only after a successful Begin and before Commit, which gives insert_ up. A path added
// twice keeps the later entry, since baseline and path form the key and the statement replaces on
// conflict.
BaselineOutcome BaselineWriter::Add(const BaselineEntry& entry) {
    insert_.Reset();
    insert_.BindInt(1, id_);
    insert_.BindBytes(2, entry.path);
    insert_.BindInt(3, static_cast<int64_t>(entry.kind));
    insert_.BindInt(4, static_cast<int64_t>(entry.size));
    insert_.BindInt(5, entry.mode);
    insert_.BindInt(6, entry.attributes);
    insert_.BindInt(7, static_cast<int64_t>(entry.writeTime));
    if (entry.hasDigest) {
        insert_.BindBytes(8, std::string_view(reinterpret_cast<const char*>(entry.digest.data()),
                                              entry.digest.size()));
    } else {
        insert_.BindNull(8);
    }
    return FromCode(insert_.Step(), database_, true);
}

BaselineOutcome BaselineWriter::Commit(const BaselineInfo& info) {
    SqliteStatement update;
    int code = database_.Prepare(
        "UPDATE baselines SET source_root = ?, target_root = ?, filter = ?, checks = ?,"
        " root_is_folder = ? WHERE id = ?",
        update);
    if (code != SQLITE_OK) {
        return FromCode(code, database_, true);
    }
    update.BindBytes(1, info.sourceRoot);
    update.BindBytes(2, info.targetRoot);
    update.BindBytes(3, info.filter);
    update.BindText(4, info.checks);
    update.BindInt(5, info.rootIsFolder ? 1 : 0);
    update.BindInt(6, id_);
    if (code = update.Step(); code != SQLITE_DONE) {
        return FromCode(code, database_, true);
    }
    // Finalised ahead of COMMIT so that no insert is left open on the connection; Add must not be
    // called after this.
    insert_ = SqliteStatement{};
    if (code = database_.Execute("COMMIT"); code != SQLITE_OK) {
        return FromCode(code, database_, true);
    }
    // Cleared only once COMMIT has succeeded; after a failed one the destructor still rolls back.
    open_ = false;
    return {};
}

}  // namespace qs
