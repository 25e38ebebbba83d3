#pragma once
// The framework's typed settings store: one SQLite database file with the table
//   kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)
// where `type` is "int" (INTEGER value), "float" (REAL), "string" (TEXT) or "bool" (INTEGER 0/1).
//
// Reads are served from memory; Set* and Remove* change memory only; Save writes every change
// since the last Load/Save in one transaction, so a crash leaves the old or the new values on
// disk, never a mix.
//
// Damage handling, written down once:
// - At Load the file gets SQLite's full integrity check (tables and every index).
// - A whole file that cannot be used (not a database, failed integrity check, a `kv` table with
//   the wrong columns, an open failure) is logged and every key/value row that can still be read
//   is kept: the file is renamed to "<path>.damaged-YYYYMMDD-HHMMSS" (plus "-N" when that name is
//   taken; never overwritten or deleted), a fresh database is created at `path` and the kept rows
//   are written into it. The log line says how many were kept; callers get their first-run
//   defaults for the rest.
// - A single row whose type and value do not match (or whose type is unknown) is skipped with a
//   warning naming the key; the rest of the file loads. The row stays on disk until that key is
//   set again or every setting is removed.
// - A file another program holds locked is waited for (SQLite's busy timeout, or the wait set
//   with SetBusyWait, then a few more attempts). One still locked after that is logged; the
//   store starts empty, writes nothing and tries to read the file again at every Save. Once it
//   reads, the file's values replace the ones set meanwhile (those were built on defaults), keys
//   the file lacks keep the session's values, and ReadCount() goes up so callers can take the
//   saved values again.
// - When no database can be created at all, the store works in memory only and Save logs and
//   returns false.

#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {

class SettingStore {
public:
    /// How the store waits while another program holds its file locked: called each time a
    /// statement finds the file busy, with how many times it was called before for that statement;
    /// true tries the statement again, false gives it up (the store then makes its next attempt,
    /// as Load and Save say).
    using BusyWait = std::function<bool(int waits)>;
    /// The clock that stamps the name of a damaged file moved aside (seconds since the epoch).
    using Clock = std::function<std::time_t()>;

    SettingStore() = default;
    /// Closes the database without saving: unsaved changes are dropped.
    ~SettingStore();
    SettingStore(const SettingStore&) = delete;
    SettingStore& operator=(const SettingStore&) = delete;

    /// Opens or creates the database at `path` (creating parent folders) and reads every setting
    /// into memory, dropping whatever this store held before. Returns true when the store is
    /// backed by a file (loaded, or fresh after a damaged one was moved aside); false when it
    /// works in memory only. Never throws; every problem is logged.
    bool Load(const std::string& path);
    /// Writes every setting changed or removed since the last Load/Save in one transaction,
    /// retried a few times while another program holds the file locked. On failure logs the file
    /// and the SQLite message, keeps the values in memory (the next Save retries them) and
    /// returns false. A store whose file was locked at Load first tries to read it (see above).
    bool Save();

    /// The stored bool, or `defaultValue` when the key is missing or holds another type.
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    /// The stored int (a stored float is rounded to nearest), or `defaultValue` when the key is
    /// missing, holds a non-number or a float outside the int range.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The stored float (a stored int is converted), or `defaultValue` when missing or not a number.
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    /// The stored string, or `defaultValue` when the key is missing or holds another type.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    /// Stores a bool under `key` in memory, replacing any value of any type.
    void SetBool(std::string_view key, bool value);
    /// Stores an int under `key` in memory, replacing any value of any type.
    void SetInt(std::string_view key, int value);
    /// Stores a float under `key` in memory, replacing any value of any type.
    void SetFloat(std::string_view key, float value);
    /// Stores a string under `key` in memory, replacing any value of any type.
    void SetString(std::string_view key, std::string_view value);

    /// True when `key` holds a value of any type.
    bool HasSetting(std::string_view key) const;
    /// Removes `key` from memory; the next Save deletes it from the file. Missing keys are ignored.
    void RemoveSetting(std::string_view key);
    /// Removes every setting; the next Save empties the file's table.
    void RemoveAllSettings();
    /// Every key held, in ascending byte order.
    std::vector<std::string> GetAllSettingNames() const;
    /// Number of keys held.
    int Count() const;

    /// Sets how the store waits on a locked file, for the open database and every later one; an
    /// empty function restores the default (SQLite's busy timeout, half a second a statement).
    void SetBusyWait(BusyWait wait);
    /// Sets the clock for the names of damaged files; an empty function restores the system clock.
    void SetClock(Clock clock) { m_Clock = std::move(clock); }

    /// The path given to the last Load (empty before the first).
    const std::string& Path() const { return m_Path; }
    /// True when a database file backs the store (Save can succeed).
    bool IsPersistent() const { return m_Db != nullptr; }
    /// True while the file exists but could not be read yet because another program held it locked.
    bool IsWaitingForFile() const { return m_WaitingForFile; }
    /// How many times the file's values were read in: 1 after a Load that read the file, one more
    /// each time a Save read a file that was locked until then.
    int ReadCount() const { return m_ReadCount; }

private:
    using Value = std::variant<int, float, std::string, bool>;
    enum class OpenResult { Ok, Damaged, Unavailable };

    using Rows = std::map<std::string, Value, std::less<>>;

    bool OpenFile(int attempts);
    OpenResult OpenExisting(std::string* problem);
    bool CreateFresh();
    bool PrepareStatements(std::string* problem);
    OpenResult ReadRows(std::string* problem);
    bool ParseRow(sqlite3_stmt* row, int firstColumn, std::string* key, Value* value) const;
    Rows Salvage() const;
    bool WriteChanges();
    bool ReadWaitingFile();
    bool MoveAside(std::string* aside, std::string* problem) const;
    void CloseDatabase();
    void ApplyBusyWait(sqlite3* db) const;
    void Put(std::string_view key, Value value);
    const Value* Find(std::string_view key) const;
    void WarnMismatch(std::string_view key, const Value& stored, const char* wanted) const;

    std::string m_Path;
    sqlite3* m_Db = nullptr;
    BusyWait m_BusyWait;
    Clock m_Clock;
    sqlite3_stmt* m_Upsert = nullptr;
    sqlite3_stmt* m_Delete = nullptr;
    Rows m_Values;
    std::set<std::string, std::less<>> m_Dirty;  // changed or removed since the last Load/Save
    bool m_ClearAll = false;                     // RemoveAllSettings since the last Load/Save
    bool m_WaitingForFile = false;
    int m_ReadCount = 0;
};

}  // namespace Platform
