/*
 * Exercises SettingStore against real SQLite files in temporary folders. Tests change values
 * through the store, then look at the file through separate SQLite connections, so what is on disk
 * is checked apart from what the store holds in memory. Further tests damage files on purpose, by
 * SQL or by overwriting bytes, and check what Load rescues, moves aside or skips. The last group
 * locks the file from a second connection and replaces the store's waiting with a function, so
 * lock handling is tested without real delays.
 */
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Platform/Core/Log.h"
#include "Platform/Framework/SettingStore.h"

#include "TempDir.h"
#include "Trace.h"

namespace fs = std::filesystem;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SettingStore;

namespace {

// Runs SQL on the file through a connection of its own, as a tester with the sqlite3 tool would.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message and the caller frees it; freeing null does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Every row of a query as text cells joined by '|'.
std::vector<std::string> RawQuery(const std::string& path, const std::string& sql) {
    // Opens read-only, so a check can neither create nor alter the file. A failed open or a bad
    // query gives an empty list, the same as a query without rows.
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row += (c ? "|" : "") + std::string(text ? text : "NULL");
            }
            rows.push_back(row);
        }
    }
    // A connection with an unfinished statement refuses to close, so the statement goes first.
    // Both calls accept null after a failed open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// A wait that never waits: a file locked through every attempt, without the half seconds.
bool NeverWait(int) { return false; }

// Files in `dir` whose names start with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

class SettingStoreTest : public ::testing::Test {
protected:
    // The "data" folder does not exist at first. Load creates it; tests that write the file
    // themselves have to create it beforehand.
    std::string DbPath() const { return dir.File("data/settings.db"); }

    TempDir dir;
};

TEST_F(SettingStoreTest, ValuesSurviveSaveAndReloadWithTheirTypesOnDisk) {
    {
        SettingStore store;
        ASSERT_TRUE(store.Load(DbPath()));  // creates the missing "data" folder
        EXPECT_EQ(store.Count(), 0);
        // The smallest int, written as a subtraction because 2147483648 does not fit an int before
        // the minus sign is applied.
        store.SetInt("coins", -2147483647 - 1);
        store.SetFloat("volume", 0.1f);
        store.SetString("lastDay", "2024/05/01 08:30:00 \"quoted\" 中文");
        store.SetBool("music", false);
        store.SetBool("voice", true);
        EXPECT_EQ(store.Path(), DbPath());
        ASSERT_TRUE(store.Save());
    }

    SettingStore reopened;
    ASSERT_TRUE(reopened.Load(DbPath()));
    // The defaults passed here differ from the stored values, so a lookup that fell back to its
    // default would be noticed.
    EXPECT_EQ(reopened.GetInt("coins", 5), -2147483647 - 1);
    EXPECT_EQ(reopened.GetFloat("volume"), 0.1f);
    EXPECT_EQ(reopened.GetString("lastDay"), "2024/05/01 08:30:00 \"quoted\" 中文");
    EXPECT_FALSE(reopened.GetBool("music", true));
    EXPECT_TRUE(reopened.GetBool("voice", false));
    // Names come back sorted, not in the order they were set.
    EXPECT_EQ(reopened.GetAllSettingNames(), (std::vector<std::string>{"coins", "lastDay", "music", "voice", "volume"}));

    // typeof shows how SQLite stores each value: a bool is an integer 0 or 1, and 0.1f widened to
    // a double reads as 0.100000001490116.
    EXPECT_EQ(RawQuery(DbPath(), "SELECT key, type, typeof(value), value FROM kv ORDER BY key"),
              (std::vector<std::string>{"coins|int|integer|-2147483648",
                                        "lastDay|string|text|2024/05/01 08:30:00 "
                                        "\"quoted\" 中文",
                                        "music|bool|integer|0", "voice|bool|integer|1", "volume|float|real|0.100000001490116"}));
}

TEST_F(SettingStoreTest, OnlySavedChangesReachTheFile) {
    {
        SettingStore store;
        store.Load(DbPath());
        store.SetInt("kept", 1);
        store.SetInt("changed", 1);
        store.SetInt("removed", 1);
        ASSERT_TRUE(store.Save());

        store.SetInt("changed", 2);
        store.SetInt("added", 3);
        store.RemoveSetting("removed");
        EXPECT_FALSE(store.HasSetting("removed"));
        EXPECT_EQ(store.GetInt("changed"), 2);
    }  // dropped without a save

    SettingStore reopened;
    reopened.Load(DbPath());
    // "added" is missing and "removed" is back: sets and removals alike stay in memory until Save.
    EXPECT_EQ(reopened.GetAllSettingNames(), (std::vector<std::string>{"changed", "kept", "removed"}));
    EXPECT_EQ(reopened.GetInt("changed"), 1);

    reopened.RemoveSetting("removed");
    reopened.SetInt("kept", 7);
    ASSERT_TRUE(reopened.Save());
    EXPECT_EQ(RawQuery(DbPath(), "SELECT key, value FROM kv ORDER BY key"), (std::vector<std::string>{"changed|1", "kept|7"}));

    // Removing everything and adding one key go out in the same save, after which the file holds
    // just that key.
    reopened.RemoveAllSettings();
    reopened.SetBool("fresh", true);
    ASSERT_TRUE(reopened.Save());
    EXPECT_EQ(RawQuery(DbPath(), "SELECT key, type, value FROM kv"), (std::vector<std::string>{"fresh|bool|1"}));
}

TEST_F(SettingStoreTest, SaveEmitsTraceEventWithKeyCount) {
    TraceRecorder trace;
    SettingStore store;
    store.Load(DbPath());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    ASSERT_TRUE(store.Save());

    // Exactly one event: creating the file in Load and the two sets record nothing.
    ASSERT_EQ(trace.Events().size(), 1u);
    const TraceEvent& save = trace.Events()[0];
    EXPECT_EQ(save["event"], "save") << save;
    EXPECT_EQ(save["store"], "settings");
    EXPECT_EQ(save["keys"], 2);
}

TEST_F(SettingStoreTest, TypeMismatchReturnsDefaultAndWarnsButIntFloatConvert) {
    SettingStore store;
    store.Load(DbPath());
    store.SetString("name", "abc");
    store.SetInt("count", 3);
    store.SetFloat("ratio", 2.6f);
    store.SetFloat("huge", 1e20f);
    store.SetBool("flag", true);

    LogCapture cap;
    EXPECT_EQ(store.GetFloat("count"), 3.f);
    // Converted by rounding to nearest: 2.6 gives 3, where cutting off the fraction would give 2.
    EXPECT_EQ(store.GetInt("ratio"), 3);
    EXPECT_EQ(cap.Count(LogLevel::Warn), 0u);

    EXPECT_EQ(store.GetInt("name", 7), 7);
    EXPECT_TRUE(cap.Contains({"'name'", "string", "int"}));
    EXPECT_EQ(store.GetString("count", "dflt"), "dflt");
    EXPECT_TRUE(cap.Contains({"'count'", "int", "string"}));
    EXPECT_FALSE(store.GetBool("count", false));
    // Bools take no part in the conversion between numbers, although they are stored as integers.
    EXPECT_EQ(store.GetInt("flag", 4), 4);
    // A float converts to int just when it fits; 1e20 does not, so the default is returned with a
    // warning.
    EXPECT_EQ(store.GetInt("huge", 5), 5);
    EXPECT_TRUE(cap.Contains({"'huge'", "int range"}));

    store.SetInt("name", 9);  // a set replaces the type as well
    EXPECT_EQ(store.GetInt("name"), 9);
    EXPECT_EQ(store.GetInt("missing", 11), 11);
}

struct DamageCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*make)(const std::string& path);
    const char* expectedProblem;
};

// The second and third files are valid SQLite databases. What is wrong is the table: other column
// names, or a key column that is not the primary key.
const DamageCase kDamageCases[] = {
    {"garbage bytes", [](const std::string& p) { WriteFileBytes(p, std::string("\x01\x02not a database at all\xff", 25)); },
     "not a database"},
    {"wrong kv schema", [](const std::string& p) { RawExec(p, "CREATE TABLE kv(name TEXT, data BLOB)"); }, "wrong schema"},
    {"key not primary", [](const std::string& p) { RawExec(p, "CREATE TABLE kv(key TEXT, type TEXT, value)"); }, "wrong schema"},
};

TEST_F(SettingStoreTest, DamagedFileIsMovedAsideUntouchedAndStoreStartsEmpty) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, since the check below expects exactly one file moved aside.
        TempDir caseDir;
        std::string path = caseDir.File("settings.db");
        c.make(path);
        std::string original = ReadFileBytes(path);
        ASSERT_FALSE(original.empty());

        LogCapture cap;
        SettingStore store;
        // True although the file was damaged: after the move the store has a fresh file to save
        // to.
        EXPECT_TRUE(store.Load(path));
        EXPECT_TRUE(cap.Contains({path, c.expectedProblem, ".damaged-"}));
        EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
        EXPECT_EQ(store.Count(), 0);

        auto aside = FilesStartingWith(caseDir.Path(), "settings.db.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFileBytes(aside[0].string()), original);

        store.SetInt("Money", 5);
        ASSERT_TRUE(store.Save());
        SettingStore reopened;
        reopened.Load(path);
        EXPECT_EQ(reopened.GetInt("Money"), 5);
    }
}

TEST_F(SettingStoreTest, MovingAsideNeverOverwritesAnEarlierDamagedCopy) {
    std::string path = dir.File("settings.db");
    // Occupy the name of the store's second, so the counter suffix must be used.
    const std::time_t now = std::time(nullptr);
    // Builds the same local time stamp the store puts into the name, so the names it would pick
    // can be occupied in advance.
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (const char* suffix : {"", "-journal", "-2"}) WriteFileBytes(path + ".damaged-" + stamp + suffix, "earlier");
    WriteFileBytes(path, "garbage garbage garbage garbage");

    SettingStore store;
    // Fixed to the second used above; with the real clock the second could change before Load and
    // the names would no longer clash.
    store.SetClock([now] { return now; });
    store.Load(path);

    auto aside = FilesStartingWith(dir.Path(), "settings.db.damaged-");
    // Three earlier files and the new one. The plain name is taken, so the store counts upwards
    // and finds "-1" free; "-2" was taken as well and must stay as it was.
    ASSERT_EQ(aside.size(), 4u);
    int earlier = 0;
    for (const fs::path& p : aside) {
        std::string bytes = ReadFileBytes(p.string());
        if (bytes == "earlier")
            ++earlier;
        else
            EXPECT_EQ(p.string().substr(p.string().size() - 2), "-1");
    }
    EXPECT_EQ(earlier, 3);
}

TEST_F(SettingStoreTest, BadRowsAreSkippedWithWarningAndTheRestLoads) {
    std::string path = dir.File("settings.db");
    // Five rows are unusable: text for an int, an unknown type, a bool of 2, 4294967296 which
    // exceeds an int, and a blob for a string. An integer 2 in a float row is accepted.
    RawExec(path,
            "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
            "INSERT INTO kv VALUES('Money','int',120),('Shield','int','abc'),('Odd','colour',1),"
            "('IsMusic','bool',2),('Big','int',4294967296),('Ratio','float',2),('Name','string',x'00');");

    LogCapture cap;
    SettingStore store;
    ASSERT_TRUE(store.Load(path));
    EXPECT_EQ(store.GetAllSettingNames(), (std::vector<std::string>{"Money", "Ratio"}));
    EXPECT_EQ(store.GetInt("Money"), 120);
    EXPECT_EQ(store.GetFloat("Ratio"), 2.f);
    for (const char* key : {"'Shield'", "'Odd'", "'IsMusic'", "'Big'", "'Name'"}) {
        EXPECT_TRUE(cap.Contains({path, key, "skipped"})) << key;
    }
    // Bad rows in a sound table bring warnings, not an error, and the file stays where it is.
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "settings.db.damaged-").empty());

    store.SetInt("Shield", 3);  // a skipped row is replaced by the next save of its key
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(RawQuery(path, "SELECT type, value FROM kv WHERE key='Shield'"), (std::vector<std::string>{"int|3"}));
}

TEST_F(SettingStoreTest, UnwritableLocationWorksInMemoryAndSaveFails) {
    // A plain file where a folder is needed makes creating the path fail for any user, which
    // missing write permission would not do for root.
    WriteFileBytes(dir.File("blocker"), "a file, not a folder");
    std::string path = dir.File("blocker/sub/settings.db");

    LogCapture cap;
    SettingStore store;
    EXPECT_FALSE(store.Load(path));
    EXPECT_TRUE(cap.Contains({path, "memory only"}));
    EXPECT_FALSE(store.IsPersistent());

    store.SetInt("Money", 10);
    EXPECT_EQ(store.GetInt("Money"), 10);
    cap.Clear();
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(cap.Contains({path, "cannot save"}));
    // The failed save leaves the value in memory.
    EXPECT_EQ(store.GetInt("Money"), 10);
}

TEST_F(SettingStoreTest, FailedSaveKeepsOldFileAndRetriesLater) {
    SettingStore store;
    store.Load(DbPath());
    store.SetInt("a", 1);
    store.SetInt("b", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("a", 2);
    store.SetInt("b", 2);

    // A second connection in an exclusive transaction keeps the store from writing until it
    // commits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Set after the first save, so the blocked save fails at once instead of waiting for the lock.
    store.SetBusyWait(NeverWait);
    {
        LogCapture cap;
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(cap.Contains({DbPath(), "save failed", "locked"}));
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Neither key has its new value: a failed save leaves no half-written state.
    EXPECT_EQ(RawQuery(DbPath(), "SELECT key, value FROM kv ORDER BY key"), (std::vector<std::string>{"a|1", "b|1"}));

    EXPECT_EQ(store.GetInt("a"), 2);
    // No setting was touched since the failure, so the store must still know that both changes are
    // unsaved.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(RawQuery(DbPath(), "SELECT key, value FROM kv ORDER BY key"), (std::vector<std::string>{"a|2", "b|2"}));
}

std::string Joined(const LogCapture& cap) {
    std::string text;
    for (const auto& entry : cap.Entries()) text += entry.message + "\n";
    return text;
}

// A settings file of `count` keys "k000".. with int values 0.., each row padded by a string of
// `padding` bytes so the table spans several pages.
void WriteKeys(const std::string& path, int count, int padding) {
    std::string sql = "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);";
    for (int i = 0; i < count; ++i) {
        char key[16];
        // Three digits with leading zeros make the keys sort as text in the order of their
        // numbers.
        std::snprintf(key, sizeof key, "k%03d", i);
        sql += std::string("INSERT INTO kv VALUES('") + key + "','int'," + std::to_string(i) + ");";
        // SQLite's printf repeats the character as often as the precision says. With padding there
        // are two rows per number, so 40 numbers make 80 rows.
        if (padding > 0) sql += std::string("INSERT INTO kv VALUES('") + key + "pad','string',printf('%." + std::to_string(padding) + "c','x'));";
    }
    RawExec(path, sql);
}

// Gives -1 when the query has no rows or fails; a result that is not a number makes stoi throw.
int RawInt(const std::string& path, const std::string& sql) {
    auto rows = RawQuery(path, sql);
    return rows.empty() ? -1 : std::stoi(rows[0]);
}

// Overwrites, inside page `page` of the file only, the first occurrence of `from` with `to`.
void PatchPage(const std::string& path, int page, const std::string& from, const std::string& to) {
    int pageSize = RawInt(path, "PRAGMA page_size");
    std::string bytes = ReadFileBytes(path);
    // SQLite numbers pages from 1: with 4096-byte pages, page 3 starts at byte 8192.
    size_t begin = static_cast<size_t>(page - 1) * pageSize;
    // The search runs on to the end of the file, so the check below rejects a match that lies
    // beyond this page.
    size_t at = bytes.find(from, begin);
    ASSERT_TRUE(at != std::string::npos && at + from.size() <= begin + pageSize) << "'" << from << "' not on page " << page;
    // Replaces as many bytes as it writes, so nothing behind them moves and the page layout stays
    // valid.
    bytes.replace(at, to.size(), to);
    WriteFileBytes(path, bytes);
}

TEST_F(SettingStoreTest, ADamagedIndexIsFoundAtLoadAndEveryKeyIsKeptInAFreshFile) {
    // The key index loses "k007" (its entry now reads "k00x", still in order): the table is sound,
    // the quick check passes, and a save through the index would add a second k007 row.
    std::string path = DbPath();
    fs::create_directories(dir.File("data"));
    WriteKeys(path, 40, 0);
    // The index SQLite itself creates for a text primary key. Without padding its 40 short keys
    // share one page, so the entry is found on the root page.
    PatchPage(path, RawInt(path, "SELECT rootpage FROM sqlite_master WHERE name='sqlite_autoindex_kv_1'"), "k007", "k00x");
    // Confirms the premise: quick_check does not compare index and table, so this damage takes the
    // full integrity check to find.
    ASSERT_EQ(RawQuery(path, "PRAGMA quick_check"), (std::vector<std::string>{"ok"}));

    LogCapture cap;
    SettingStore store;
    ASSERT_TRUE(store.Load(path));
    EXPECT_TRUE(cap.Contains({path, "integrity check failed", "kept the 40 settings"})) << Joined(cap);
    EXPECT_EQ(store.Count(), 40);
    // Found although the index no longer lists it, so the rescue must have read the table's own
    // rows.
    EXPECT_EQ(store.GetInt("k007", -1), 7);
    EXPECT_EQ(FilesStartingWith(dir.File("data"), "settings.db.damaged-").size(), 1u);

    store.SetInt("k007", 70);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(RawQuery(path, "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    // Equal counts show that the save replaced the k007 row instead of adding a second one.
    EXPECT_EQ(RawQuery(path, "SELECT count(*), count(DISTINCT key) FROM kv"), (std::vector<std::string>{"40|40"}));
    EXPECT_EQ(RawQuery(path, "SELECT value FROM kv WHERE key='k007'"), (std::vector<std::string>{"70"}));
}

TEST_F(SettingStoreTest, ADamagedTablePageLosesOnlyItsOwnRows) {
    // 80 rows over many pages; one page in the middle of the table is overwritten with noise.
    std::string path = DbPath();
    fs::create_directories(dir.File("data"));
    WriteKeys(path, 40, 600);
    int pageSize = RawInt(path, "PRAGMA page_size");
    int pages = RawInt(path, "PRAGMA page_count");
    // Makes sure that the table covers enough pages for one to be lost with rows remaining on both
    // sides.
    ASSERT_GT(pages, 8);
    std::string bytes = ReadFileBytes(path);
    int tableRoot = RawInt(path, "SELECT rootpage FROM sqlite_master WHERE name='kv'");
    // A leaf page of the table: the one holding the row of "k020pad" (the index holds only keys).
    size_t at = bytes.find("k020padstringx");
    ASSERT_NE(at, std::string::npos);
    // Pages count from 1, hence the + 1: offset 21000 with 4096-byte pages is in page 6.
    int page = static_cast<int>(at / pageSize) + 1;
    // Destroying the root page would cut off the whole table instead of a few rows.
    ASSERT_NE(page, tableRoot);
    std::fill(bytes.begin() + static_cast<long>(page - 1) * pageSize, bytes.begin() + static_cast<long>(page) * pageSize, '\x5a');
    WriteFileBytes(path, bytes);

    LogCapture cap;
    SettingStore store;
    ASSERT_TRUE(store.Load(path));
    EXPECT_TRUE(cap.Contains({path, "is damaged", "kept the"})) << Joined(cap);
    // Rows before and after the damaged page are kept; only rows on it and its neighbourhood are lost.
    EXPECT_GE(store.Count(), 60);
    // At least one of the 80 rows must be gone, which shows that the noise did hit table data.
    EXPECT_LT(store.Count(), 80);
    EXPECT_EQ(store.GetInt("k000", -1), 0);
    EXPECT_EQ(store.GetInt("k039", -1), 39);
    EXPECT_EQ(RawQuery(path, "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    // No Save was called: Load itself has already written the rescued rows to the fresh file.
    EXPECT_EQ(RawInt(path, "SELECT count(*) FROM kv"), store.Count());
}

// Holds the database locked from another connection until `Release` or destruction.
class HeldLock {
public:
    // A constructor cannot use ASSERT, so a lock that fails is reported and the test goes on.
    explicit HeldLock(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_Db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_Db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~HeldLock() { Release(); }
    // May be called more than once: the pointer is null after the first call, and closing null
    // does nothing. The destructor depends on this after an early release.
    void Release() {
        if (m_Db) sqlite3_exec(m_Db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_Db);
        m_Db = nullptr;
    }

private:
    sqlite3* m_Db = nullptr;
};

// A wait that gives up on the first busy statement, as an expired busy timeout does, and lets
// `lock` go during the next one: a lock held longer than one wait.
SettingStore::BusyWait ReleasedDuringTheSecondWait(HeldLock& lock, int& waits) {
    // Holds both arguments by reference, so lock and counter must outlive the store's use of the
    // function. False gives up on the current attempt; true has the blocked statement tried again.
    return [&lock, &waits](int) {
        if (++waits == 1) return false;
        lock.Release();
        return true;
    };
}

TEST_F(SettingStoreTest, AStoreLockedBrieflyIsWaitedForAtLoadAndAtSave) {
    {
        SettingStore store;
        store.Load(DbPath());
        store.SetInt("Money", 5000);
        ASSERT_TRUE(store.Save());
    }
    {
        // Declared before the store, so the lock and counter its wait function refers to are
        // destroyed after it.
        HeldLock lock(DbPath());
        int waits = 0;
        SettingStore store;
        store.SetBusyWait(ReleasedDuringTheSecondWait(lock, waits));
        ASSERT_TRUE(store.Load(DbPath()));
        EXPECT_EQ(store.GetInt("Money"), 5000);
        // The first call returned false and ended one attempt. Reaching a second call shows that
        // the store began another, during which the lock was released.
        EXPECT_EQ(waits, 2) << "the attempt after the first wait gave up read the file";
    }
    SettingStore store;
    ASSERT_TRUE(store.Load(DbPath()));
    store.SetInt("Money", 5100);
    // Taken after Load, so this time it is Save that meets the lock.
    HeldLock lock(DbPath());
    int waits = 0;
    store.SetBusyWait(ReleasedDuringTheSecondWait(lock, waits));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(waits, 2) << "the attempt after the first wait gave up wrote the file";
    EXPECT_EQ(RawQuery(DbPath(), "SELECT value FROM kv WHERE key='Money'"), (std::vector<std::string>{"5100"}));
}

TEST_F(SettingStoreTest, AStoreLockedThroughLoadNeverWritesDefaultsOverTheFileAndReadsItAtALaterSave) {
    {
        SettingStore store;
        store.Load(DbPath());
        store.SetInt("Money", 5000);
        store.SetInt("Gamepass", 12);
        ASSERT_TRUE(store.Save());
    }
    // On the heap so that the lock can be dropped midway, between a save that must fail and one
    // that must succeed.
    auto lock = std::make_unique<HeldLock>(DbPath());
    LogCapture cap;
    SettingStore store;
    store.SetBusyWait(NeverWait);
    EXPECT_FALSE(store.Load(DbPath()));
    EXPECT_TRUE(cap.Contains({DbPath(), "locked by another program"})) << Joined(cap);
    EXPECT_TRUE(store.IsWaitingForFile());
    EXPECT_EQ(store.ReadCount(), 0);
    // The default, while the file holds 5000. Saving what is built on it would wipe out the
    // player's real value.
    EXPECT_EQ(store.GetInt("Money"), 0);

    // Built on defaults: a race's reward over 0 coins, a consent given this session.
    store.SetInt("Money", 50);
    store.SetInt("Gamepass", 2);
    store.SetInt("st_key_privacy_panel", 1);
    cap.Clear();
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(cap.Contains({DbPath(), "still locked"})) << Joined(cap);
    lock.reset();
    // Nothing from the failed save has reached the file.
    EXPECT_EQ(RawQuery(DbPath(), "SELECT key, value FROM kv ORDER BY key"), (std::vector<std::string>{"Gamepass|12", "Money|5000"}));

    // The first save that gets at the file reads it before writing. Keys the file already has win
    // over values set in the meantime: Money stays 5000, not 50, and Gamepass 12, not 2. The
    // privacy key, which the file lacks, is added.
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.IsWaitingForFile());
    EXPECT_EQ(store.ReadCount(), 1);
    EXPECT_EQ(store.GetInt("Money"), 5000);
    EXPECT_EQ(store.GetInt("Gamepass"), 12);
    EXPECT_EQ(RawQuery(DbPath(), "SELECT key, value FROM kv ORDER BY key"),
              (std::vector<std::string>{"Gamepass|12", "Money|5000", "st_key_privacy_panel|1"}));
    // Once the file has been read, a set overwrites the stored value again as usual.
    store.SetInt("Money", 5050);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(RawQuery(DbPath(), "SELECT value FROM kv WHERE key='Money'"), (std::vector<std::string>{"5050"}));
}

}  // namespace
