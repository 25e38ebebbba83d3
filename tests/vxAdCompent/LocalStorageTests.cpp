/*
 * Checks that values written through VXLocalStorage reach the SQLite settings file at once, come
 * back after a relaunch, and give way to the caller's default when absent or unreadable. Each test
 * builds its own ServicesWorld and writes or reads through the static accessors; the first also
 * looks at the file through a second connection, which sees committed rows alone. 64-bit integers
 * travel as decimal text in string rows, so the last two tests work that conversion from both
 * ends: numbers written and read back, then raw text read as a number.
 */
#include <climits>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Platform/Core/Log.h"
#include "Platform/Framework/SettingStore.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"

#include "ServicesWorld.h"

using Vx::VXLocalStorage;

namespace {

// The (type, value) row of `key` as another program reading the file sees it; empty when absent.
std::pair<std::string, std::string> RowOnDisk(const std::string& dbPath, const std::string& key) {
    sqlite3* db = nullptr;
    std::pair<std::string, std::string> row;
    // A read-only open creates nothing, so a missing database gives an empty row rather than a new
    // empty file.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // The cast lets int, float and string rows all be compared as text.
        sqlite3_prepare_v2(db, "SELECT type, CAST(value AS TEXT) FROM kv WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            row.first = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            row.second = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        }
        sqlite3_finalize(stmt);
    }
    // SQLite normally hands out a handle even when the open fails, so the close stands outside the
    // success branch; closing null does nothing.
    sqlite3_close(db);
    return row;
}

}  // namespace

TEST(LocalStorage, EveryWriteIsOnDiskAtOnceAndSurvivesARelaunch) {
    ServicesWorld world;
    VXLocalStorage::setIntItem(Vx::VxConstant::ST_KEY_PRIVACY_PANEL, 1);
    VXLocalStorage::setFloatItem("volume", 0.5f);
    // 0.5 is exact in binary, so both the text on disk and the float read back can be compared for
    // equality.
    VXLocalStorage::setStringItem(Vx::VxConstant::ST_SIDEBAR_REWARD, "true");
    // Too large for 32 bits; the row checked below has type "string", not "int".
    VXLocalStorage::setLongItem(Vx::VxConstant::ST_KEY_UID, 9876543210123LL);
    EXPECT_EQ(VXLocalStorage::getStringItem(Vx::VxConstant::ST_SIDEBAR_REWARD, "false"), "true") << "visible at once";

    // Written and committed before any explicit save of the game's.
    EXPECT_EQ(RowOnDisk(world.DbPath(), "st_key_privacy_panel"), (std::pair<std::string, std::string>{"int", "1"}));
    EXPECT_EQ(RowOnDisk(world.DbPath(), "volume"), (std::pair<std::string, std::string>{"float", "0.5"}));
    EXPECT_EQ(RowOnDisk(world.DbPath(), "ST_SIDEBAR_REWARD"), (std::pair<std::string, std::string>{"string", "true"}));
    EXPECT_EQ(RowOnDisk(world.DbPath(), "st_key_uid"), (std::pair<std::string, std::string>{"string", "9876543210123"}));

    world.Relaunch();
    // Literal keys from here on pin the spelling of the constants used for writing: a changed
    // constant would lose values already stored.
    EXPECT_EQ(VXLocalStorage::getIntItem("st_key_privacy_panel", -1), 1);
    EXPECT_EQ(VXLocalStorage::getFloatItem("volume", 0.f), 0.5f);
    EXPECT_EQ(VXLocalStorage::getStringItem("ST_SIDEBAR_REWARD", "false"), "true");
    EXPECT_EQ(VXLocalStorage::getLongItem("st_key_uid", -1), 9876543210123LL);
}

TEST(LocalStorage, SharesTheFileWithTheSavedProgressWithoutTouchingIt) {
    ServicesWorld world;
    Platform::SettingStore& settings = world.engine->Setting();
    settings.SetInt("Money", 500);
    // Saved first, so the services write into a file that already holds the game's own row, and
    // the relaunch shows that both survive.
    settings.Save();
    VXLocalStorage::setIntItem("levelComplateCount", 3);
    EXPECT_EQ(settings.GetInt("levelComplateCount", 0), 3) << "one store: the settings see the services' value";
    world.Relaunch();
    EXPECT_EQ(world.engine->Setting().GetInt("Money", 0), 500);
    EXPECT_EQ(VXLocalStorage::getIntItem("levelComplateCount", 0), 3);
}

TEST(LocalStorage, MissingKeysAndFreshInstallsReadTheDefault) {
    ServicesWorld world;
    EXPECT_EQ(VXLocalStorage::getIntItem(Vx::VxConstant::ST_KEY_PRIVACY_PANEL, -1), -1);
    EXPECT_EQ(VXLocalStorage::getFloatItem("nothing", 2.5f), 2.5f);
    EXPECT_EQ(VXLocalStorage::getStringItem(Vx::VxConstant::ST_KEY_UUID, ""), "");
    EXPECT_EQ(VXLocalStorage::getLongItem(Vx::VxConstant::ST_KEY_UID, -1), -1);
}

TEST(LocalStorage, LongValuesRoundTripAsDecimalText) {
    ServicesWorld world;
    // The operands are widened to 64 bits before the addition, so INT_MAX + 1 is 2147483648 and
    // does not overflow. These values sit just outside the int range and at both ends of the
    // 64-bit one.
    for (int64_t value : {int64_t{-1}, int64_t{0}, int64_t{INT_MAX} + 1, int64_t{INT_MIN} - 1, INT64_MAX, INT64_MIN}) {
        VXLocalStorage::setLongItem("n", value);
        EXPECT_EQ(VXLocalStorage::getStringItem("n", ""), std::to_string(value));
        // The default 7 is not among the values, so a failed parse cannot pass as a round trip.
        EXPECT_EQ(VXLocalStorage::getLongItem("n", 7), value);
    }
}

TEST(LocalStorage, LongTextThatIsNotADecimalIntegerReadsTheDefaultWithALine) {
    ServicesWorld world;
    struct Case {
        std::string text;
        int64_t expected;
        bool logged;
    };
    // Empty text counts as unset and gives the default silently. Outer spaces and a plus sign are
    // accepted, but a number with anything left over, such as "12abc", is refused whole, as is a
    // value past the 64-bit maximum.
    for (const Case& c :
         {Case{"", 7, false}, Case{"12", 12, false}, Case{" -12 ", -12, false}, Case{"+5", 5, false}, Case{"abc", 7, true},
          Case{"1.5", 7, true}, Case{"12abc", 7, true}, Case{"99999999999999999999", 7, true}, Case{"1,000", 7, true}}) {
        VXLocalStorage::setStringItem("uid", c.text);
        // Counted before the read, so a warning left by an earlier case is not taken for this
        // one's.
        size_t before = world.trace.VxMessages().size();
        EXPECT_EQ(VXLocalStorage::getLongItem("uid", 7), c.expected) << "'" << c.text << "'";
        std::vector<std::string> lines = world.trace.VxMessages();
        bool logged =
            lines.size() > before && lines.back() == "本地存储数据不是整数：#key=uid #value=" + c.text + "，返回默认值: 7";
        EXPECT_EQ(logged, c.logged) << "'" << c.text << "'";
    }
}
