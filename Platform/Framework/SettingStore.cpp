/*
 * Keeps typed settings in memory and mirrors them to one SQLite table. Load goes through OpenFile,
 * which creates a new database or has OpenExisting check the file and read its rows; a damaged
 * file goes to Salvage and MoveAside first. Getters look only at m_Values, while setters and
 * removals change it and note the work in m_Dirty or m_ClearAll, which WriteChanges later turns
 * into one transaction for Save. A null m_Db means memory only; m_WaitingForFile means a locked
 * file must be read and merged before anything is written. The prepared statements belong to the
 * open connection, so CloseDatabase must run before a salvage or a rename.
 */
#include "Platform/Framework/SettingStore.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>

#include <sqlite3.h>

#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"

namespace Platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTypeNames[] = {"int", "float", "string", "bool"};  // in Value's index order
constexpr int kBusyTimeoutMs = 500;  // each statement waits this long for another program's lock
constexpr int kOpenAttempts = 4;      // reads of a locked file at Load, each after the busy timeout
constexpr int kSaveAttempts = 3;      // writes of a save while the file stays locked
// The value column has no declared type on purpose of storage: SQLite then keeps each value as it
// was bound. With a numeric type the string "12" would be stored as INTEGER, and ParseRow would
// skip it as a mismatch. The primary key is what makes the upsert replace a row instead of adding
// a second one.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)";

// SQLite companions of a database file that belong with it when it is moved.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

const char* TypeName(size_t index) { return kTypeNames[index]; }

// SQLite's extended result codes carry the primary code in the low byte, so that byte is compared:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY. A transient result leads to
// another attempt, not to treating the file as damaged.
bool IsTransient(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Prefix(const std::string& path) { return "SettingStore '" + path + "': "; }

// Finalizes a statement when it goes out of scope.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // Finalizing null does nothing, so a statement whose prepare failed needs no special case.
    ~Statement() { sqlite3_finalize(stmt); }
};

// Reports only success; a caller that needs the reason must ask the connection for its error
// before running anything else on it.
bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Gives an empty string for NULL. The byte count is asked for after the text, so it measures the
// UTF-8 form, and using it keeps zero bytes inside a value.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

const char* StorageName(int columnType) {
    switch (columnType) {
        case SQLITE_INTEGER:
            return "INTEGER";
        case SQLITE_FLOAT:
            return "REAL";
        case SQLITE_TEXT:
            return "TEXT";
        case SQLITE_BLOB:
            return "BLOB";
        default:
            return "NULL";
    }
}

// The first `maxLines` lines of a multi-line report, joined into one log line.
std::string OneLine(const std::string& text, int maxLines) {
    // With maxLines 3, "a\nb\nc\nd" becomes "a; b; c; ...", while "a\n" stays "a", because nothing
    // follows its last line break.
    std::string line;
    size_t start = 0;
    for (int n = 0; n < maxLines && start < text.size(); ++n) {
        size_t end = text.find('\n', start);
        if (!line.empty()) line += "; ";
        line += text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) return line;
        start = end + 1;
    }
    return start < text.size() ? line + "; ..." : line;
}

std::string Timestamp(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

SettingStore::~SettingStore() { CloseDatabase(); }

// The old connection and all pending changes go first, so nothing from a previous path can be
// saved into the new one. The path is stored before any check so that later messages can name it.
bool SettingStore::Load(const std::string& path) {
    CloseDatabase();
    m_Values.clear();
    m_Dirty.clear();
    m_ClearAll = false;
    m_WaitingForFile = false;
    m_ReadCount = 0;
    m_Path = path;
    if (path.empty()) {
        Log::Error("SettingStore: no file path given; settings are kept in memory only");
        return false;
    }

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    // create_directories also returns false when the folder already exists, so only false together
    // with an error code counts as a failure.
    if (!parent.empty() && !fs::create_directories(parent, ec) && ec) {
        Log::Error(Prefix(path) + "cannot create the folder '" + parent.string() + "' (" + ec.message() +
                   "); settings are kept in memory only");
        return false;
    }
    if (OpenFile(kOpenAttempts)) return true;
    if (m_WaitingForFile) {
        Log::Error(Prefix(path) +
                   "is locked by another program; the settings start from their defaults, nothing is written over the "
                   "file and every save tries to read it again");
    }
    return false;
}

// Serves both Load, with several attempts, and ReadWaitingFile, with one. True means a database is
// open; false leaves none open and m_Values empty. A missing file is created without raising
// m_ReadCount, since no values were read in.
bool SettingStore::OpenFile(int attempts) {
    std::error_code ec;
    m_WaitingForFile = false;
    if (!fs::exists(m_Path, ec)) return CreateFresh();

    std::string problem;
    OpenResult result = OpenResult::Unavailable;
    // Only a locked file is tried again; Ok and Damaged end the loop at once. Each attempt starts
    // with a new connection and no values, because a read that broke off halfway may have left
    // some rows in m_Values.
    for (int attempt = 0; attempt < attempts && result == OpenResult::Unavailable; ++attempt) {
        CloseDatabase();
        m_Values.clear();
        result = OpenExisting(&problem);
    }
    if (result == OpenResult::Ok) {
        ++m_ReadCount;
        return true;
    }
    // The connection must be closed before Salvage opens the file on its own and MoveAside renames
    // it.
    CloseDatabase();
    m_Values.clear();
    if (result == OpenResult::Unavailable) {
        Log::Warn(Prefix(m_Path) + "cannot be read now (" + problem + ")");
        m_WaitingForFile = true;
        return false;
    }

    // Rows are collected before the rename, while the file is still at m_Path, where Salvage looks
    // for it.
    Rows kept = Salvage();
    std::string aside, moveProblem;
    if (!MoveAside(&aside, &moveProblem)) {
        Log::Error(Prefix(m_Path) + "is damaged (" + problem + ") and cannot be moved aside (" + moveProblem +
                   "); settings are kept in memory only");
        return false;
    }
    if (kept.empty()) {
        Log::Error(Prefix(m_Path) + "is damaged (" + problem + "); moved it to '" + aside + "' and started with no settings");
    } else {
        Log::Error(Prefix(m_Path) + "is damaged (" + problem + "); moved it to '" + aside + "' and kept the " +
                   std::to_string(kept.size()) + " settings that could still be read");
    }
    if (!CreateFresh()) return false;
    ++m_ReadCount;
    m_Values = std::move(kept);
    // The fresh file holds none of the kept rows, so each key is marked as changed for Save to
    // write. If that Save fails the marks remain and a later one writes them.
    for (const auto& [key, value] : m_Values) m_Dirty.insert(key);
    if (!m_Values.empty()) Save();
    return true;
}

// Checks run from the whole file to the single row: open, integrity, schema, statements, rows. A
// failure may leave m_Db open and some rows read; OpenFile cleans up both.
SettingStore::OpenResult SettingStore::OpenExisting(std::string* problem) {
    // Takes the message from the connection, so it must be called right after the failing call.
    // SQLite usually hands out a connection even when opening fails; without one, the text comes
    // from the code alone.
    auto fail = [&](int rc, const std::string& what) {
        *problem = what + ": " + (m_Db ? sqlite3_errmsg(m_Db) : sqlite3_errstr(rc));
        return IsTransient(rc) ? OpenResult::Unavailable : OpenResult::Damaged;
    };

    int rc = sqlite3_open_v2(m_Path.c_str(), &m_Db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open");
    ApplyBusyWait(m_Db);

    {
        Statement check;
        // The full check: a quick check passes an index that has lost or gained rows.
        rc = sqlite3_prepare_v2(m_Db, "PRAGMA integrity_check", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "integrity check failed");
        // A healthy file gives a single row "ok". Otherwise the first row describes the damage,
        // and that is enough to decide.
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return fail(rc, "integrity check failed");
        std::string verdict = ColumnText(check.stmt, 0);
        if (verdict != "ok") {
            *problem = "integrity check failed: " + OneLine(verdict, 3);
            return OpenResult::Damaged;
        }
    }

    {
        Statement columns;
        // For a table that does not exist this query gives no rows and no error, so an empty name
        // set means kv is missing. pk is 0 for an ordinary column, otherwise its position in the
        // primary key, counted from 1.
        rc = sqlite3_prepare_v2(m_Db, "SELECT name, pk FROM pragma_table_info('kv')", -1, &columns.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");
        std::set<std::string> names;
        bool keyIsPrimary = false;
        int primaryCount = 0;
        while ((rc = sqlite3_step(columns.stmt)) == SQLITE_ROW) {
            std::string name = ColumnText(columns.stmt, 0);
            int pk = sqlite3_column_int(columns.stmt, 1);
            // The count catches a key made of several columns: PRIMARY KEY(key, type) gives pk 1
            // and 2, so primaryCount is 2 and the table is refused. The upsert relies on key alone
            // being unique.
            if (pk != 0) ++primaryCount;
            if (name == "key" && pk != 0) keyIsPrimary = true;
            names.insert(std::move(name));
        }
        if (rc != SQLITE_DONE) return fail(rc, "cannot read the schema");
        if (names.empty()) {
            // A database without our table (a new empty file, or one shared with other tables).
            if (!Exec(m_Db, kCreateTable)) return fail(sqlite3_errcode(m_Db), "cannot create table kv");
        } else if (names != std::set<std::string>{"key", "type", "value"} || !keyIsPrimary || primaryCount != 1) {
            std::string found;
            for (const std::string& name : names) found += (found.empty() ? "" : ", ") + name;
            *problem = "table kv has the wrong schema (columns: " + found + "; expected key TEXT PRIMARY KEY, type, value)";
            return OpenResult::Damaged;
        }
    }

    if (!PrepareStatements(problem)) return OpenResult::Damaged;
    return ReadRows(problem);
}

// A row that ParseRow refuses is left out without failing the load; only an error from SQLite
// itself ends it.
SettingStore::OpenResult SettingStore::ReadRows(std::string* problem) {
    Statement rows;
    int rc = sqlite3_prepare_v2(m_Db, "SELECT key, type, value FROM kv", -1, &rows.stmt, nullptr);
    // A failed prepare leaves rc at its error code, which skips the loop and is handled by the
    // same check as a failed step.
    if (rc == SQLITE_OK) rc = sqlite3_step(rows.stmt);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(rows.stmt)) {
        std::string key;
        Value value;
        if (ParseRow(rows.stmt, 0, &key, &value)) m_Values[key] = std::move(value);
    }
    if (rc != SQLITE_DONE) {
        *problem = std::string("cannot read table kv: ") + sqlite3_errmsg(m_Db);
        return IsTransient(rc) ? OpenResult::Unavailable : OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

// `first` is the column of the key: 0 in ReadRows, 1 in Salvage, whose rows begin with the rowid.
// Output is usable only when the result is true.
bool SettingStore::ParseRow(sqlite3_stmt* s, int first, std::string* key, Value* value) const {
    // SQLite lets a TEXT primary key be NULL, so such rows can exist.
    if (sqlite3_column_type(s, first) == SQLITE_NULL) {
        Log::Warn(Prefix(m_Path) + "skipped a row with no key");
        return false;
    }
    *key = ColumnText(s, first);
    std::string type = ColumnText(s, first + 1);
    int column = first + 2;
    // The storage class is read before any text conversion of this column, since SQLite leaves the
    // type undefined after one.
    int storage = sqlite3_column_type(s, column);
    bool ok = false;
    if (type == "int" && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(s, column);
        // SQLite integers have 64 bits: 3000000000 is a valid INTEGER but above INT_MAX, so the
        // row is skipped instead of being cut down to a wrong number.
        ok = v >= INT_MIN && v <= INT_MAX;
        if (ok) value->emplace<int>(static_cast<int>(v));
    } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
        // An INTEGER is accepted too, so a value of 3 typed "float" loads as 3.0. A finite number
        // beyond FLT_MAX, such as 1e39, is refused because it has no float value; an infinity
        // passes.
        double v = sqlite3_column_double(s, column);
        ok = !(std::isfinite(v) && std::fabs(v) > FLT_MAX);
        if (ok) value->emplace<float>(static_cast<float>(v));
    } else if (type == "string" && storage == SQLITE_TEXT) {
        ok = true;
        value->emplace<std::string>(ColumnText(s, column));
    } else if (type == "bool" && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(s, column);
        ok = v == 0 || v == 1;
        if (ok) value->emplace<bool>(v == 1);
    }
    if (!ok) {
        std::string shown = storage == SQLITE_BLOB ? std::to_string(sqlite3_column_bytes(s, column)) + " bytes"
                                                   : "'" + ColumnText(s, column) + "'";
        Log::Warn(Prefix(m_Path) + "skipped key '" + *key + "': type '" + type + "' does not match its " +
                  StorageName(storage) + " value " + shown);
    }
    return ok;
}

SettingStore::Rows SettingStore::Salvage() const {
    // The table is walked from both ends, so a damaged page in the middle loses only the rows on
    // it. A key found twice (a damaged unique index lets duplicates in) keeps its latest row.
    std::map<sqlite3_int64, std::pair<std::string, Value>> byRow;
    sqlite3* db = nullptr;
    // Read-only, so the damaged file is not changed before it is set aside.
    if (sqlite3_open_v2(m_Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        ApplyBusyWait(db);
        for (const char* sql : {"SELECT rowid, key, type, value FROM kv ORDER BY rowid",
                                "SELECT rowid, key, type, value FROM kv ORDER BY rowid DESC"}) {
            Statement rows;
            if (sqlite3_prepare_v2(db, sql, -1, &rows.stmt, nullptr) != SQLITE_OK) break;
            while (sqlite3_step(rows.stmt) == SQLITE_ROW) {
                sqlite3_int64 rowid = sqlite3_column_int64(rows.stmt, 0);
                // On a readable table the first walk collects the rows and the second stops at the
                // last one. If rows 4 to 6 of 9 are unreadable, the first gives 1 to 3 and the
                // second 9 to 7 before its step fails.
                if (byRow.count(rowid)) break;  // the walks met
                std::string key;
                Value value;
                if (ParseRow(rows.stmt, 1, &key, &value)) byRow.emplace(rowid, std::make_pair(std::move(key), std::move(value)));
            }
        }
    }
    // Each Statement is finalized at the end of its loop pass, before this close; SQLite refuses
    // to close a connection that still has statements.
    sqlite3_close(db);
    Rows kept;
    // byRow runs in ascending rowid, so for a key in rows 3 and 8 the value of row 8 is written
    // last and stays.
    for (auto& [rowid, row] : byRow) kept[row.first] = std::move(row.second);
    return kept;
}

// The table must exist before PrepareStatements, because SQLite compiles the statements against
// it. On failure the connection is closed again, and the null m_Db is what marks the store as
// memory only.
bool SettingStore::CreateFresh() {
    int rc = sqlite3_open_v2(m_Path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string problem;
    if (rc == SQLITE_OK) {
        ApplyBusyWait(m_Db);
        if (!Exec(m_Db, kCreateTable)) {
            problem = sqlite3_errmsg(m_Db);
        } else if (PrepareStatements(&problem)) {
            return true;
        }
    } else {
        problem = m_Db ? sqlite3_errmsg(m_Db) : sqlite3_errstr(rc);
    }
    Log::Error(Prefix(m_Path) + "cannot create the database (" + problem + "); settings are kept in memory only");
    CloseDatabase();
    return false;
}

// Both statements are reused for each changed key and live as long as the connection. If the
// second fails, the first is released by the CloseDatabase that the callers run.
bool SettingStore::PrepareStatements(std::string* problem) {
    if (sqlite3_prepare_v2(m_Db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1, &m_Upsert, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(m_Db, "DELETE FROM kv WHERE key = ?1", -1, &m_Delete, nullptr) != SQLITE_OK) {
        *problem = std::string("cannot prepare statements: ") + sqlite3_errmsg(m_Db);
        return false;
    }
    return true;
}

bool SettingStore::MoveAside(std::string* aside, std::string* problem) const {
    std::error_code ec;
    std::string base = m_Path + ".damaged-" + Timestamp(m_Clock ? m_Clock() : std::time(nullptr));
    std::string candidate = base;
    // A rename can replace an existing file, so a free name is searched for first: base, base-1,
    // base-2 and so on. A leftover journal also makes a name count as taken, as the companion
    // rename would land on it.
    for (int n = 1; fs::exists(candidate, ec) || fs::exists(candidate + "-journal", ec); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    fs::rename(m_Path, candidate, ec);
    if (ec) {
        *problem = ec.message();
        return false;
    }
    // A leftover journal belongs to the moved file; left in place it would be replayed into the new one.
    for (const char* suffix : kCompanionSuffixes) {
        std::string companion = m_Path + suffix;
        if (fs::exists(companion, ec)) fs::rename(companion, candidate + suffix, ec);
    }
    *aside = candidate;
    return true;
}

void SettingStore::SetBusyWait(BusyWait wait) {
    m_BusyWait = std::move(wait);
    // An open connection has to be told again, because an empty function needs the timeout instead
    // of the callback. Otherwise SQLite would go on calling a function that is now empty.
    if (m_Db) ApplyBusyWait(m_Db);
}

// SQLite keeps one busy handler per connection, so setting either the timeout or the callback
// replaces the other. The callback gets the address of m_BusyWait, not a copy, so the member must
// outlive the connection; the store cannot be copied, and its destructor closes the database
// first.
void SettingStore::ApplyBusyWait(sqlite3* db) const {
    if (!m_BusyWait) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        return;
    }
    sqlite3_busy_handler(
        db, [](void* wait, int waits) { return (*static_cast<const BusyWait*>(wait))(waits) ? 1 : 0; },
        const_cast<BusyWait*>(&m_BusyWait));
}

// Statements are finalized before the close, which would fail with them alive. Null handles are
// accepted, so this may be called repeatedly. Values and pending changes are left alone.
void SettingStore::CloseDatabase() {
    sqlite3_finalize(m_Upsert);
    sqlite3_finalize(m_Delete);
    m_Upsert = nullptr;
    m_Delete = nullptr;
    sqlite3_close(m_Db);
    m_Db = nullptr;
}

bool SettingStore::Save() {
    // A file that was locked is read and merged first; writing earlier would put values built on
    // defaults over the saved ones.
    if (m_WaitingForFile && !ReadWaitingFile()) return false;
    if (!m_Db) {
        Log::Error(Prefix(m_Path) + "cannot save: no database is open; settings are kept in memory only");
        return false;
    }
    for (int attempt = 1;; ++attempt) {
        if (WriteChanges()) break;
        // The code and message are copied before the rollback, which would replace them on the
        // connection.
        bool transient = IsTransient(sqlite3_errcode(m_Db));
        std::string message = sqlite3_errmsg(m_Db);
        // Autocommit is off only while a transaction is open. If BEGIN itself failed there is
        // nothing to roll back; otherwise the next attempt could not begin without this.
        if (!sqlite3_get_autocommit(m_Db)) Exec(m_Db, "ROLLBACK");
        if (!transient || attempt == kSaveAttempts) {
            Log::Error(Prefix(m_Path) + "save failed (" + message + "); the changes are kept and saved next time");
            return false;
        }
    }
    // The notes are dropped only after a successful commit, so a failed save loses none of them.
    m_Dirty.clear();
    m_ClearAll = false;
    Trace::Emit("save", {{"store", "settings"}, {"keys", Count()}});
    return true;
}

// Called by Save while the file is still unread. On failure the session's values and marks are put
// back as they were; on success m_Values and m_Dirty hold the merged state for Save to write.
bool SettingStore::ReadWaitingFile() {
    Rows session = std::move(m_Values);
    std::set<std::string, std::less<>> dirty = std::move(m_Dirty);
    bool clearAll = m_ClearAll;
    m_Values.clear();
    m_Dirty.clear();
    // OpenFile may itself call Save after a salvage. With these cleared, that inner Save writes
    // only the kept rows and does not carry out the session's pending removal; m_ClearAll is
    // restored afterwards.
    m_ClearAll = false;
    bool read = OpenFile(1);
    m_ClearAll = clearAll;
    if (!read) {
        m_Values = std::move(session);
        m_Dirty = std::move(dirty);
        if (m_WaitingForFile) {
            Log::Error(Prefix(m_Path) + "is still locked by another program; nothing is saved until it can be read");
        }
        return false;
    }
    // The session's values were built on defaults: the file's win, keys it lacks keep the session's.
    // After RemoveAllSettings the session's values are the whole store.
    int dropped = 0;
    if (m_ClearAll) m_Values.clear();
    // If the file has a=5 and the session a=7 and b=1, a stays 5 and counts as dropped, while b is
    // added and marked for writing. Equal values are not counted. After RemoveAllSettings no file
    // values are left, so every session value is kept and marked.
    for (auto& [key, value] : session) {
        if (!m_Values.count(key)) {
            m_Values[key] = std::move(value);
            m_Dirty.insert(key);
        } else if (!(m_Values[key] == value)) {
            ++dropped;
        }
    }
    Log::Warn(Prefix(m_Path) + "could be read at last; its saved values replace " + std::to_string(dropped) +
              " set while it was locked");
    return true;
}

// Returns false at the first failing step and leaves the transaction open; Save reads the error
// and rolls back.
bool SettingStore::WriteChanges() {
    auto bindValue = [this](const Value& value) {
        // SQLITE_STATIC means SQLite keeps the pointer without copying. That holds here because
        // type names are constants, and keys and values stay unchanged in m_Dirty and m_Values
        // until run clears the bindings.
        sqlite3_bind_text(m_Upsert, 2, TypeName(value.index()), -1, SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(m_Upsert, 3, *i);
        if (const float* f = std::get_if<float>(&value)) return sqlite3_bind_double(m_Upsert, 3, *f);
        if (const bool* b = std::get_if<bool>(&value)) return sqlite3_bind_int(m_Upsert, 3, *b ? 1 : 0);
        const std::string& s = std::get<std::string>(value);
        return sqlite3_bind_text(m_Upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    };
    auto run = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        // SQLite refuses new bindings on a stepped statement until it is reset, so this is done
        // after a failure as well. The step's result is saved first.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };

    // IMMEDIATE takes the write lock at the start, so another writer is met here and not halfway
    // through the changes.
    bool ok = Exec(m_Db, "BEGIN IMMEDIATE");
    // The table is emptied before the upserts, so settings made after RemoveAllSettings survive.
    if (ok && m_ClearAll) ok = Exec(m_Db, "DELETE FROM kv");
    for (auto it = m_Dirty.begin(); ok && it != m_Dirty.end(); ++it) {
        const std::string& key = *it;
        // A marked key with no value in memory was removed, so its row is deleted; deleting a row
        // the file never had still succeeds. A key removed and then set again has a value and
        // needs just one upsert.
        const Value* value = Find(key);
        sqlite3_stmt* stmt = value ? m_Upsert : m_Delete;
        ok = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK &&
             (!value || bindValue(*value) == SQLITE_OK) && run(stmt);
    }
    return ok && Exec(m_Db, "COMMIT");
}

// The transparent comparator finds a string_view without building a string. The pointer is valid
// only until that entry is removed.
const SettingStore::Value* SettingStore::Find(std::string_view key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : &it->second;
}

void SettingStore::WarnMismatch(std::string_view key, const Value& stored, const char* wanted) const {
    Log::Warn(Prefix(m_Path) + "key '" + std::string(key) + "' holds type " + TypeName(stored.index()) + ", read as " + wanted +
              "; using the default");
}

// Numbers are not converted: a stored int 1 gives the default and a warning. A missing key gives
// the default silently.
bool SettingStore::GetBool(std::string_view key, bool defaultValue) const {
    const Value* value = Find(key);
    if (!value) return defaultValue;
    if (const bool* b = std::get_if<bool>(value)) return *b;
    WarnMismatch(key, *value, "bool");
    return defaultValue;
}

int SettingStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* value = Find(key);
    if (!value) return defaultValue;
    if (const int* i = std::get_if<int>(value)) return *i;
    if (const float* f = std::get_if<float>(value)) {
        // The range check is done in double, which holds INT_MAX exactly; as a float it would
        // become 2147483648, and casting that to int is undefined. Halves round away from zero, so
        // 2.5 gives 3 and -2.5 gives -3. NaN fails both comparisons and gives the default.
        double rounded = std::round(static_cast<double>(*f));
        if (rounded >= INT_MIN && rounded <= INT_MAX) return static_cast<int>(rounded);
        Log::Warn(Prefix(m_Path) + "key '" + std::string(key) + "' holds the float " + std::to_string(*f) +
                  ", outside the int range; using the default");
        return defaultValue;
    }
    WarnMismatch(key, *value, "int");
    return defaultValue;
}

float SettingStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    if (!value) return defaultValue;
    if (const float* f = std::get_if<float>(value)) return *f;
    // Large ints lose precision here: 16777217 comes back as 16777216.
    if (const int* i = std::get_if<int>(value)) return static_cast<float>(*i);
    WarnMismatch(key, *value, "float");
    return defaultValue;
}

std::string SettingStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    if (!value) return std::string(defaultValue);
    if (const std::string* s = std::get_if<std::string>(value)) return *s;
    WarnMismatch(key, *value, "string");
    return std::string(defaultValue);
}

// Setting an equal value of the same type leaves the key unmarked, so Save does not rewrite it.
// The type is part of the comparison: int 1 over bool true is a change. A key whose row was
// skipped at load counts as missing here, so setting it marks it and replaces that row.
void SettingStore::Put(std::string_view key, Value value) {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) {
        it = m_Values.emplace(std::string(key), std::move(value)).first;
    } else if (it->second == value) {
        return;
    } else {
        it->second = std::move(value);
    }
    m_Dirty.insert(it->first);
}

// The type is named outright in each setter so that the variant holds exactly that alternative,
// which decides the type name written to the file.
void SettingStore::SetBool(std::string_view key, bool value) { Put(key, Value(std::in_place_type<bool>, value)); }
void SettingStore::SetInt(std::string_view key, int value) { Put(key, Value(std::in_place_type<int>, value)); }
void SettingStore::SetFloat(std::string_view key, float value) { Put(key, Value(std::in_place_type<float>, value)); }
void SettingStore::SetString(std::string_view key, std::string_view value) {
    Put(key, Value(std::in_place_type<std::string>, value));
}

bool SettingStore::HasSetting(std::string_view key) const { return Find(key) != nullptr; }

void SettingStore::RemoveSetting(std::string_view key) {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return;
    // The key is copied into m_Dirty before the erase, which destroys it->first.
    m_Dirty.insert(it->first);
    m_Values.erase(it);
}

void SettingStore::RemoveAllSettings() {
    m_Values.clear();
    // Earlier marks are not needed once the whole table is to be emptied; keys set from now on are
    // marked again and written after that.
    m_Dirty.clear();
    m_ClearAll = true;
}

// The names are copies, so a caller may remove settings while going through the list.
std::vector<std::string> SettingStore::GetAllSettingNames() const {
    std::vector<std::string> names;
    names.reserve(m_Values.size());
    for (const auto& [key, value] : m_Values) names.push_back(key);
    return names;
}

int SettingStore::Count() const { return static_cast<int>(m_Values.size()); }

}  // namespace Platform
