/*
 * Runs the check-config command on configuration files and holds it to three exit statuses: 0 for
 * the shipped configuration, 1 for a file with traps, 2 when the arguments or the file itself
 * cannot be used. The tests also search the run's output for exact phrases, so rewording a message
 * breaks them.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "RunZolvex.h"
#include "TempDir.h"

namespace {

const std::string kShipped = std::string(ZOLVEX_SOURCE_DIR) + "/Assets/VxConfig/configs.json";

}  // namespace

TEST(CheckConfigCommand, TheShippedConfigurationExitsZero) {
    ZolvexRun run = RunZolvex("check-config " + kShipped);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("vx_game_real_name [integer, real-name dialog] = 0: present and read"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("no traps"), std::string::npos);
}

TEST(CheckConfigCommand, AFileWithEveryTrapNamesEachOneAndExitsOne) {
    TempDir dir;
    // The text is valid JSON with an app_data object, so the run gets as far as judging the keys
    // and ends with 1, not 2. Each of the five keys sets off one trap, and the expected "5
    // trap(s)" counts them: a key added here with a trap of its own changes that total.
    WriteFileBytes(dir.File("traps.json"), R"({"app_data":{
        "isInterstitial_GarageUIPanel": true,
        "banner_refresh_time": "30.0",
        "interval_time_show_cp": 90.5,
        "is_privcy": true,
        "ad_location_configs": [{"location": 1, "show_banner_ad": true}]}})");
    ZolvexRun run = RunZolvex("check-config " + dir.File("traps.json"));
    EXPECT_EQ(run.status, 1) << run.output;
    for (const char* trap : {"TRAP isInterstitial_GarageUIPanel: true reads as the text \"True\", which is not \"true\"",
                             "TRAP banner_refresh_time: the number given as text \"30.0\" is not a whole number",
                             "TRAP interval_time_show_cp: 90.5 has a fraction",
                             "TRAP is_privcy: unknown key, no getter reads it (nearest known: is_privacy)",
                             "TRAP ad_location_configs: 第0项格式错误（缺少 show_intersitial_ad）", "5 trap(s)"})
        EXPECT_NE(run.output.find(trap), std::string::npos) << trap << "\n" << run.output;
}

TEST(CheckConfigCommand, AFileThatCannotBeReadOrIsNotJsonExitsTwoNamingIt) {
    TempDir dir;
    WriteFileBytes(dir.File("broken.json"), "{\"test\": ");
    WriteFileBytes(dir.File("list.json"), "[1]");
    std::filesystem::create_directories(dir.File("folder"));
    struct Case {
        std::string args;
        std::string message;
    };
    // The list "[1]" parses, so it needs a message of its own, apart from the one for
    // "broken.json", which ends before its value. The last two cases give no file and two files:
    // exactly one is accepted.
    const Case cases[] = {
        {dir.File("missing.json"), dir.File("missing.json") + " cannot be opened"},
        {dir.File("folder"), dir.File("folder") + " is a folder"},
        {dir.File("broken.json"), dir.File("broken.json") + " is not JSON text"},
        {dir.File("list.json"), dir.File("list.json") + " is not a JSON object"},
        {"", "check-config takes one FILE"},
        {kShipped + " " + kShipped, "check-config takes one FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ZolvexRun run = RunZolvex("check-config " + c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}
