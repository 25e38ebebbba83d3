#pragma once
// What the analytics service keeps: one SQLite file with the users (a uid per uuid), every
// accepted log-in and report as it arrived (endpoint, app id, time, the request's JSON text and
// the fields the counts read), and the number of rejected requests. Every operation takes the
// store's lock, so the server's threads may call it at once.
//
// Tables (read them with sqlite3):
//   users(uid INTEGER PRIMARY KEY, uuid TEXT UNIQUE)
//   reports(id, endpoint, received_at, app_id, uuid, uid, level_id, status, event_key,
//           ad_records, data)        endpoint: "login", "event", "glevel" or "ad"
//   rejected(id, received_at, path, reason)

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace Analytics {

/// One accepted request, ready to store.
struct Report {
    std::string endpoint;
    int64_t receivedAt = 0;  // milliseconds since 1970-01-01 UTC
    std::string appId;
    std::string uuid;
    std::optional<int64_t> uid;
    std::optional<int64_t> levelId;
    std::optional<int64_t> status;
    std::optional<std::string> eventKey;
    std::optional<int64_t> adRecords;
    std::string data;
};

class AnalyticsStore {
public:
    AnalyticsStore() = default;
    ~AnalyticsStore();
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    /// Opens (creating) the database file and its tables; false with the reason otherwise.
    bool Open(const std::string& path, std::string& error);

    /// The uid of `uuid`, made on its first log-in (uids count up from 1); none on a database error.
    std::optional<int64_t> UidFor(const std::string& uuid);
    /// Stores one accepted request; false on a database error.
    bool Add(const Report& report);
    /// Stores one rejected request's path and reason.
    void Reject(int64_t receivedAt, const std::string& path, const std::string& reason);

    /// Counts of what is stored: {"endpoints": {"login", "event", "glevel", "ad"}, "ad_records",
    /// "levels": {level: {"start", "complete", "fail", "skip"}}, "events": {key: count}, "rejected"}.
    nlohmann::ordered_json Stats();

private:
    bool Exec(const char* sql, std::string& error);
    std::mutex m_Mutex;
    sqlite3* m_Db = nullptr;
};

}  // namespace Analytics
