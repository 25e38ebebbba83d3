/*
 * Plays several launches of the game within one process to check how saved progress is loaded,
 * kept and written. A launch is simulated by resetting the statics, pointing GameEntry::Setting at
 * a store and then calling GameData::Instance(), whose first call after a reset does the loading,
 * so the store has to be filled and bound before it. Changes then live in the GameData object
 * until SaveGameData() passes them to the store, and the tests reopen the same file through a
 * second SettingStore to see what really reached the disk.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Base/GameLauncher.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/SettingStore.h"

#include "TempDir.h"

using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SettingStore;
using Zolvex::GameData;
using Zolvex::GameEntry;

namespace {

// A first launch: a settings store on a fresh file, bound as the game's, and no GameData yet.
class GameDataTest : public ::testing::Test {
protected:
    // Instance() is deliberately not called here: each test can still fill the store or swap the
    // binding before the first load.
    void SetUp() override {
        Zolvex::GameLauncher::ResetStatics();
        ASSERT_TRUE(store.Load(path));
        GameEntry::Setting = &store;
    }
    // Runs before the fixture's members are destroyed, so the reset happens while the bound store
    // still exists.
    void TearDown() override { Zolvex::GameLauncher::ResetStatics(); }

    // Declaration order matters: the path is built from the directory, and destruction in reverse
    // order ends the store before the directory.
    TempDir dir;
    std::string path = dir.File("settings.db");
    SettingStore store;
};

// Only index 0 of each owned list starts as true. The loops pass on an empty list, so the list
// sizes need a check of their own.
void ExpectFirstRunDefaults(const GameData& data) {
    EXPECT_EQ(data.Money, 0);
    EXPECT_EQ(data.Shield, 0);
    EXPECT_EQ(data.Nitrogen, 2);
    EXPECT_EQ(data.Gamepass, 1);
    EXPECT_EQ(data.Signin, 0);
    EXPECT_TRUE(data.IsMusic);
    EXPECT_TRUE(data.IsVoice);
    EXPECT_TRUE(data.IsShake);
    EXPECT_EQ(data.NowCar, 0);
    EXPECT_EQ(data.NowCar_T, 0);
    EXPECT_EQ(data.NowCar_M, 0);
    for (size_t i = 0; i < data.PlayerCar.size(); ++i) EXPECT_EQ(data.PlayerCar[i], i == 0) << "car " << i;
    for (size_t i = 0; i < data.PlayerCar_T.size(); ++i) EXPECT_EQ(data.PlayerCar_T[i], i == 0) << "part " << i;
    for (size_t i = 0; i < data.PlayerCar_M.size(); ++i) EXPECT_EQ(data.PlayerCar_M[i], i == 0) << "paint " << i;
}

TEST_F(GameDataTest, EmptyStoreGivesFirstRunDefaults) {
    GameData& data = GameData::Instance();
    EXPECT_EQ(data.PlayerCar.size(), 7u);
    EXPECT_EQ(data.PlayerCar_T.size(), 10u);
    EXPECT_EQ(data.PlayerCar_M.size(), 12u);
    ExpectFirstRunDefaults(data);
    EXPECT_EQ(&GameData::Instance(), &data);
}

TEST_F(GameDataTest, StoredValuesWinOverDefaults) {
    // Index 0 defaults to true and Nitrogen to 2, so storing false and 0 proves that a stored zero
    // is not mistaken for a missing key.
    store.SetBool("PlayerCar0", false);
    store.SetBool("PlayerCar_T0", false);
    store.SetBool("PlayerCar_M11", true);
    store.SetInt("Nitrogen", 0);
    store.SetInt("Gamepass", 12);
    store.SetBool("IsMusic", false);
    store.SetInt("NowCar", 4);

    GameData& data = GameData::Instance();
    EXPECT_FALSE(data.PlayerCar[0]);
    EXPECT_FALSE(data.PlayerCar_T[0]);
    // Paint 0 was not stored, so it keeps its default beside the stored paint 11.
    EXPECT_TRUE(data.PlayerCar_M[0]);
    EXPECT_TRUE(data.PlayerCar_M[11]);
    EXPECT_EQ(data.Nitrogen, 0);
    EXPECT_EQ(data.Gamepass, 12);
    EXPECT_FALSE(data.IsMusic);
    EXPECT_TRUE(data.IsVoice);
    EXPECT_EQ(data.NowCar, 4);
}

TEST_F(GameDataTest, SaveWritesAllFortyKeysToTheFile) {
    GameData::Instance().SaveGameData();

    // A separate store on the same file sees what was written to disk, not what the first store
    // holds in memory.
    SettingStore onDisk;
    ASSERT_TRUE(onDisk.Load(path));
    std::set<std::string> expected = {"Money",   "Shield",  "Nitrogen", "Gamepass", "Signin",  "IsMusic",
                                      "IsVoice", "IsShake", "NowCar",   "NowCar_T", "NowCar_M"};
    for (int i = 0; i < 7; ++i) expected.insert("PlayerCar" + std::to_string(i));
    for (int i = 0; i < 10; ++i) expected.insert("PlayerCar_T" + std::to_string(i));
    for (int i = 0; i < 12; ++i) expected.insert("PlayerCar_M" + std::to_string(i));
    // 11 single values + 7 cars + 10 parts + 12 paints = 40; a name entered twice would shrink the
    // set and fail here.
    ASSERT_EQ(expected.size(), 40u);

    auto names = onDisk.GetAllSettingNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_TRUE(onDisk.HasSetting("PlayerCar_M11"));
    // Each fallback differs from the expected value, so a missing key cannot pass as a saved one.
    EXPECT_EQ(onDisk.GetInt("Nitrogen", -1), 2);
    EXPECT_TRUE(onDisk.GetBool("PlayerCar_T0", false));
    EXPECT_FALSE(onDisk.GetBool("PlayerCar_T1", true));
}

TEST_F(GameDataTest, LargeValuesRoundTripThroughANewProcessLoad) {
    GameData& data = GameData::Instance();
    data.Money = 100000;
    data.Shield = 2147483647;
    data.Signin = 7;
    data.PlayerCar[5] = true;
    data.NowCar_M = 11;
    data.IsShake = false;
    data.SaveGameData();

    // A later launch: a fresh store on the same file and a fresh GameData.
    Zolvex::GameLauncher::ResetStatics();
    SettingStore relaunched;
    ASSERT_TRUE(relaunched.Load(path));
    GameEntry::Setting = &relaunched;
    GameData& loaded = GameData::Instance();
    EXPECT_EQ(loaded.Money, 100000);
    EXPECT_EQ(loaded.Shield, 2147483647);
    EXPECT_EQ(loaded.Signin, 7);
    EXPECT_TRUE(loaded.PlayerCar[5]);
    EXPECT_EQ(loaded.NowCar_M, 11);
    EXPECT_FALSE(loaded.IsShake);
    // The relaunched store is a local that dies before TearDown, so the binding must not be left
    // pointing at it.
    GameEntry::Setting = &store;
}

TEST_F(GameDataTest, ChangesWaitForSaveGameData) {
    GameData::Instance().Money = 50;
    EXPECT_EQ(GameData::Instance().Money, 50);
    EXPECT_FALSE(store.HasSetting("Money"));
    // Loading the defaults does not write them to the store either.
    EXPECT_EQ(store.Count(), 0);

    GameData::Instance().SaveGameData();
    EXPECT_EQ(store.GetInt("Money"), 50);
}

TEST_F(GameDataTest, MissingStoreUsesDefaultsAndLogsOnce) {
    GameEntry::Setting = nullptr;
    LogCapture cap;
    GameData& data = GameData::Instance();
    ExpectFirstRunDefaults(data);
    data.Money = 9;
    data.SaveGameData();
    data.Init();
    // The load, the save and the repeated Init() all run without a store, yet together log a
    // single error.
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(cap.Contains({"GameEntry::Setting", "not bound"}));
}

// A flipped bit in the file can leave a count outside its range while the database stays sound;
// each such value falls back to its first-run value with a warning, and values at the edges stay.
TEST_F(GameDataTest, StoredCountsOutsideTheirRangeFallBackToTheFirstRunValue) {
    struct Case {
        const char* key;
        int32_t stored;
        int32_t loaded;
    };
    // The pairs sit on both sides of an edge: with 7 cars the valid indices are 0 to 6, so 6 stays
    // and 7 becomes 0.
    const Case cases[] = {
        {"Gamepass", 0, 1},
        {"Gamepass", -2147483647, 1},
        {"Gamepass", 2147483647, 2147483647},
        {"NowCar", 7, 0},
        {"NowCar", -1, 0},
        {"NowCar", 6, 6},
        {"NowCar_T", 10, 0},
        {"NowCar_T", 9, 9},
        {"NowCar_M", 12, 0},
        {"NowCar_M", 11, 11},
        {"Money", -1, 0},
        {"Shield", -3, 0},
        {"Nitrogen", -1, 2},
        {"Signin", 8, 0},
        {"Signin", 7, 7},
    };
    // Returns a reference to the field behind a key; a key not matched above the last line means
    // Signin.
    auto field = [](GameData& d, const std::string& key) -> int32_t& {
        if (key == "Gamepass") return d.Gamepass;
        if (key == "NowCar") return d.NowCar;
        if (key == "NowCar_T") return d.NowCar_T;
        if (key == "NowCar_M") return d.NowCar_M;
        if (key == "Money") return d.Money;
        if (key == "Shield") return d.Shield;
        if (key == "Nitrogen") return d.Nitrogen;
        return d.Signin;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // Without the reset, Instance() would return the previous case's object and the new value
        // would not be loaded.
        Zolvex::GameLauncher::ResetStatics();
        GameEntry::Setting = &store;
        store.SetInt(c.key, c.stored);
        LogCapture cap;
        GameData& data = GameData::Instance();
        EXPECT_EQ(field(data, c.key), c.loaded);
        bool fellBack = c.loaded != c.stored;
        EXPECT_EQ(cap.Contains({"saved '" + std::string(c.key) + "'", std::to_string(c.stored)}), fellBack);
        EXPECT_EQ(cap.Count(LogLevel::Warn), fellBack ? 1u : 0u);
        // Puts a valid value back, so the next case has one bad key at most and its warning count
        // stays exact.
        store.SetInt(c.key, c.loaded);
    }
}

TEST(SaturatingAdd, CountsStopAtTheLimitsInsteadOfWrapping) {
    EXPECT_EQ(Zolvex::SaturatingAdd(2147483640, 200), 2147483647);
    EXPECT_EQ(Zolvex::SaturatingAdd(2147483647, 1), 2147483647);
    EXPECT_EQ(Zolvex::SaturatingAdd(5, -7), -2);
    // The sum is four below the 32-bit minimum, which is spelled as a subtraction because
    // 2147483648 does not fit an int.
    EXPECT_EQ(Zolvex::SaturatingAdd(-2147483647, -5), -2147483647 - 1);
    // The second operand is 64-bit: cut to 32 bits, 4294967294 would become -2 and the result 8.
    EXPECT_EQ(Zolvex::SaturatingAdd(10, 2 * int64_t{2147483647}), 2147483647);
}

}  // namespace

TEST_F(GameDataTest, ProgressLockedAtLaunchIsTakenAtTheFirstSaveThatReadsItNotOverwritten) {
    GameData& saved = GameData::Instance();
    saved.Money = 5000;
    saved.Gamepass = 12;
    saved.PlayerCar[3] = true;
    saved.SaveGameData();
    Zolvex::GameLauncher::ResetStatics();

    // Another program holds the file through the launch.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    SettingStore relaunched;
    relaunched.SetBusyWait([](int) { return false; });  // the lock outlasts every attempt: no need to wait them out
    EXPECT_FALSE(relaunched.Load(path));
    GameEntry::Setting = &relaunched;
    GameData& data = GameData::Instance();
    ExpectFirstRunDefaults(data);
    // Progress made on top of the defaults: Money is now 100 and Gamepass 2, both unlike the
    // file's 5000 and 12.
    data.Money += 100;  // a race's reward over the defaults
    data.Gamepass = 2;
    {
        LogCapture cap;
        data.SaveGameData();
        EXPECT_TRUE(cap.Contains("still locked"));
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    LogCapture cap;
    // With the lock gone, this save first reads the file and takes its values into the same
    // object, so Money ends at 5000, neither 100 nor 5100.
    data.SaveGameData();
    EXPECT_TRUE(cap.Contains({"GameData", "could be read only now"}));
    EXPECT_EQ(data.Money, 5000);
    EXPECT_EQ(data.Gamepass, 12);
    EXPECT_TRUE(data.PlayerCar[3]);
    SettingStore onDisk;
    ASSERT_TRUE(onDisk.Load(path));
    EXPECT_EQ(onDisk.GetInt("Money"), 5000);
    EXPECT_EQ(onDisk.GetInt("Gamepass"), 12);
    EXPECT_EQ(onDisk.Count(), 40);
    GameEntry::Setting = &store;
}
