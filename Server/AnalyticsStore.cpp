/*
 * Keeps reports, the uid of each uuid and refused requests in one SQLite database, and sums them
 * up for /stats. Open must succeed before the other calls. Open, UidFor, Add, Reject and Stats
 * each hold the mutex for their whole run, so one thread at a time uses the connection and no
 * report added through this object slips in between the counts of one Stats reply. Each query is a
 * local Statement declared after the lock, so it is finalised before the lock is released.
 */
#include "Server/AnalyticsStore.h"

#include <sqlite3.h>

namespace Analytics {

namespace {

// A prepared statement, finalised when it goes.
class Statement {
public:
    // When preparing fails, the pointer stays null; callers test Valid before they bind or step.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_Stmt); }
    // Two copies would finalise the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Valid() const { return m_Stmt != nullptr; }
    sqlite3_stmt* get() const { return m_Stmt; }

    void Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call.
        // Parameter numbers start at 1, while result columns start at 0.
        sqlite3_bind_text(m_Stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, int64_t value) { sqlite3_bind_int64(m_Stmt, index, value); }
    template <class T>
    void Bind(int index, const std::optional<T>& value) {
        if (value) {
            Bind(index, *value);
        } else {
            sqlite3_bind_null(m_Stmt, index);
        }
    }
    int Step() { return sqlite3_step(m_Stmt); }

private:
    sqlite3_stmt* m_Stmt = nullptr;
};

// These names become JSON keys in Stats, so renaming one changes the reply.
const char* StatusName(int64_t status) {
    switch (status) {
        case 1:
            return "start";
        case 2:
            return "complete";
        case 3:
            return "fail";
        case 4:
            return "skip";
        default:
            return "other";
    }
}

}  // namespace

AnalyticsStore::~AnalyticsStore() {
    if (m_Db) sqlite3_close(m_Db);
}

// Takes no lock itself: Open calls it while holding the mutex, which is not taken twice. The
// statements run in order and the first failure stops the rest. SQLite allocates the message, so
// it is freed here once copied.
bool AnalyticsStore::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : "unknown database error";
    sqlite3_free(message);
    return false;
}

bool AnalyticsStore::Open(const std::string& path, std::string& error) {
    std::lock_guard lock(m_Mutex);
    // SQLite usually hands back a handle even on failure; it supplies the message here and is
    // closed by the destructor.
    if (sqlite3_open(path.c_str(), &m_Db) != SQLITE_OK) {
        error = m_Db ? sqlite3_errmsg(m_Db) : "cannot open the database";
        return false;
    }
    sqlite3_busy_timeout(m_Db, 2000);
    // IF NOT EXISTS keeps the rows of earlier runs. UidFor depends on the UNIQUE uuid: without it,
    // each log-in would add another user.
    return Exec(
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS users(uid INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT NOT NULL UNIQUE);"
        "CREATE TABLE IF NOT EXISTS reports(id INTEGER PRIMARY KEY AUTOINCREMENT, endpoint TEXT NOT NULL,"
        " received_at INTEGER NOT NULL, app_id TEXT NOT NULL, uuid TEXT, uid INTEGER, level_id INTEGER,"
        " status INTEGER, event_key TEXT, ad_records INTEGER, data TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS rejected(id INTEGER PRIMARY KEY AUTOINCREMENT, received_at INTEGER NOT NULL,"
        " path TEXT NOT NULL, reason TEXT NOT NULL);",
        error);
}

std::optional<int64_t> AnalyticsStore::UidFor(const std::string& uuid) {
    std::lock_guard lock(m_Mutex);
    Statement insert(m_Db, "INSERT OR IGNORE INTO users(uuid) VALUES(?)");
    Statement select(m_Db, "SELECT uid FROM users WHERE uuid = ?");
    if (!insert.Valid() || !select.Valid()) return std::nullopt;
    insert.Bind(1, uuid);
    // An ignored insert also ends in SQLITE_DONE, so a known uuid passes on to the select, which
    // finds the row whether it is new or old.
    if (insert.Step() != SQLITE_DONE) return std::nullopt;
    select.Bind(1, uuid);
    if (select.Step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(select.get(), 0);
}

bool AnalyticsStore::Add(const Report& r) {
    std::lock_guard lock(m_Mutex);
    Statement insert(
        m_Db,
        "INSERT INTO reports(endpoint, received_at, app_id, uuid, uid, level_id, status, event_key, ad_records, data)"
        " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert.Valid()) return false;
    // The numbers follow the column list above; a new column needs a name, a "?" and a Bind in the
    // same place.
    insert.Bind(1, r.endpoint);
    insert.Bind(2, r.receivedAt);
    insert.Bind(3, r.appId);
    insert.Bind(4, r.uuid);
    insert.Bind(5, r.uid);
    insert.Bind(6, r.levelId);
    insert.Bind(7, r.status);
    insert.Bind(8, r.eventKey);
    insert.Bind(9, r.adRecords);
    insert.Bind(10, r.data);
    return insert.Step() == SQLITE_DONE;
}

void AnalyticsStore::Reject(int64_t receivedAt, const std::string& path, const std::string& reason) {
    std::lock_guard lock(m_Mutex);
    Statement insert(m_Db, "INSERT INTO rejected(received_at, path, reason) VALUES(?, ?, ?)");
    // Failures are dropped without notice: the client gets its refusal either way.
    if (!insert.Valid()) return;
    insert.Bind(1, receivedAt);
    insert.Bind(2, path);
    insert.Bind(3, reason);
    insert.Step();
}

nlohmann::ordered_json AnalyticsStore::Stats() {
    using Json = nlohmann::ordered_json;
    std::lock_guard lock(m_Mutex);
    // Zeros first, so an endpoint without reports, or a query that cannot be prepared, still shows
    // up in the reply.
    Json endpoints = {{"login", 0}, {"event", 0}, {"glevel", 0}, {"ad", 0}};
    Json stats = {
        {"endpoints", endpoints}, {"ad_records", 0}, {"levels", Json::object()}, {"events", Json::object()}, {"rejected", 0}};
    Statement byEndpoint(m_Db, "SELECT endpoint, COUNT(*), COALESCE(SUM(ad_records), 0) FROM reports GROUP BY endpoint");
    while (byEndpoint.Valid() && byEndpoint.Step() == SQLITE_ROW) {
        // Copied at once, since the next Step makes SQLite's text pointer invalid.
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(byEndpoint.get(), 0));
        stats["endpoints"][name] = sqlite3_column_int64(byEndpoint.get(), 1);
        if (name == "ad") stats["ad_records"] = sqlite3_column_int64(byEndpoint.get(), 2);
    }
    Statement byLevel(m_Db,
                      "SELECT level_id, status, COUNT(*) FROM reports WHERE endpoint = 'glevel' GROUP BY level_id, status"
                      " ORDER BY level_id, status");
    while (byLevel.Valid() && byLevel.Step() == SQLITE_ROW) {
        std::string level = std::to_string(sqlite3_column_int64(byLevel.get(), 0));
        // A NULL would read as 0, so it is tested by type. Level 3 with five starts and four
        // completions becomes "3": {"start": 5, "complete": 4}.
        const char* status =
            sqlite3_column_type(byLevel.get(), 1) == SQLITE_NULL ? "other" : StatusName(sqlite3_column_int64(byLevel.get(), 1));
        // Assigned, not added: this relies on one group per name, which holds while LevelFields
        // admits only 1 to 4 or no status.
        stats["levels"][level][status] = sqlite3_column_int64(byLevel.get(), 2);
    }
    Statement byEvent(m_Db,
                      "SELECT event_key, COUNT(*) FROM reports WHERE endpoint = 'event' GROUP BY event_key ORDER BY event_key");
    while (byEvent.Valid() && byEvent.Step() == SQLITE_ROW) {
        stats["events"][reinterpret_cast<const char*>(sqlite3_column_text(byEvent.get(), 0))] =
            sqlite3_column_int64(byEvent.get(), 1);
    }
    Statement rejected(m_Db, "SELECT COUNT(*) FROM rejected");
    if (rejected.Valid() && rejected.Step() == SQLITE_ROW) stats["rejected"] = sqlite3_column_int64(rejected.get(), 0);
    return stats;
}

}  // namespace Analytics
