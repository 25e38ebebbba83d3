/*
 * Runs the configuration checker on text and looks at the three things it gives back: a status, a
 * list of traps and a printed report. Many cases take the shipped resource, merge a small change
 * into its "test" object and search the result for a fragment, so whatever is reported comes from
 * that change. The last two tests hold the key catalogue against the documentation's table and
 * against getter calls scraped from the sources, so a key added in one place alone fails here. The
 * files are read from the source tree under ZOLVEX_SOURCE_DIR.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "vxAdCompent/Scripts/Tools/VxConfigCatalogue.h"
#include "vxAdCompent/Scripts/Tools/VxConfigCheck.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "TempDir.h"

using Vx::CheckConfigText;
using Vx::VxConfigCheckResult;
using Json = nlohmann::ordered_json;

namespace {

const std::string kSource = std::string(ZOLVEX_SOURCE_DIR) + "/";

// Parsed anew on each call, so a change merged into one result cannot leak into the next case.
Json Shipped() { return Json::parse(ReadFileBytes(kSource + "Assets/VxConfig/configs.json")); }

// The shipped resource with `change` merged into its "test" object (a null member removes the key).
std::string ShippedWith(const Json& change) {
    // A merge patch goes into objects member by member but replaces arrays and plain values whole:
    // a patched ad_location_configs of [3] leaves that one entry, not the shipped ones plus 3. An
    // empty object changes nothing.
    Json root = Shipped();
    root["test"].merge_patch(change);
    return root.dump();
}

// One trap per line, for failure messages and for searches that do not depend on a trap's position
// in the list.
std::string Traps(const VxConfigCheckResult& result) {
    std::string all;
    for (const std::string& trap : result.traps) all += trap + "\n";
    return all;
}

}  // namespace

TEST(ConfigCheck, TheShippedConfigurationHasNoTrapAndEveryKeyIsPresentAndRead) {
    VxConfigCheckResult result = CheckConfigText(ReadFileBytes(kSource + "Assets/VxConfig/configs.json"));
    // Status 0 stands for a usable configuration without traps; the tests below expect 1 when
    // there is a trap and 2 when the text is no JSON object.
    EXPECT_EQ(result.status, 0) << result.report;
    EXPECT_TRUE(result.traps.empty()) << Traps(result);
    // The " [" after the key keeps a key from being found as the mere beginning of a longer one.
    for (const Vx::VxConfigKey& entry : Vx::ConfigCatalogue())
        EXPECT_NE(result.report.find(entry.key + " ["), std::string::npos) << entry.key;
    // The search covers the whole report, so a shipped key or value containing this word would
    // fail it too.
    EXPECT_EQ(result.report.find("absent"), std::string::npos) << result.report;
    // Each line says what the getter returned, with the services' own line under it.
    EXPECT_NE(result.report.find("banner_refresh_time [integer, banner refresh] = 30: present and read\n    "
                                 "[VxCommon]:服务器包含字段: banner_refresh_time，返回值: 30"),
              std::string::npos)
        << result.report;
    EXPECT_NE(result.report.find("isInterstitial_MainUIPanel [text = \"true\", main menu] = \"true\": present and read"),
              std::string::npos);
}

TEST(ConfigCheck, EachTrapIsNamedAloneAndTheValueTheGetterReturnsIsShown) {
    struct Case {
        const char* change;
        // Fragment of the single trap expected.
        const char* trap;
        // Fragment of the report's line for the key, or null where the row checks the trap alone.
        const char* reading;
    };
    // A trap need not be a failed read. The text "30.0" is refused by the integer getter, which
    // falls back to -1, while 90.5 is read correctly as a number and is still a trap, because
    // another ad agent reads the same key as an integer.
    const Case cases[] = {
        {R"({"isInterstitial_MainUIPanel": true})",
         "isInterstitial_MainUIPanel: true reads as the text \"True\", which is not \"true\"",
         "isInterstitial_MainUIPanel [text = \"true\", main menu] = \"True\": present and read"},
        {R"({"isInterstitial_SetUIPanel": "TRUE"})", "isInterstitial_SetUIPanel: \"TRUE\" reads as the text \"TRUE\"", nullptr},
        {R"({"banner_refresh_time": "30.0"})", "banner_refresh_time: the number given as text \"30.0\" is not a whole number",
         "banner_refresh_time [integer, banner refresh] = -1: present but unreadable, the default\n    "
         "[VxCommon]:配置字段格式错误"},
        {R"({"vx_game_real_name": "1e2"})", "vx_game_real_name: the number given as text \"1e2\" is not a whole number", nullptr},
        {R"({"auto_video_interval": 2.5})",
         "auto_video_interval: 2.5 does not read as integer; the level end takes the default -1", nullptr},
        {R"({"interval_time_show_cp": 90.5})",
         "interval_time_show_cp: 90.5 has a fraction or another form; the Android ad agent reads it as an integer",
         "interval_time_show_cp [number, editor/other ad agent] = 90.5: present and read"},
        {R"({"is_privacy": 1})", "is_privacy: 1 does not read as bool; the privacy consent takes the default false", nullptr},
        {R"({"first_show_ad_time": "1,5"})", "first_show_ad_time: \"1,5\" does not read as number", nullptr},
        {R"({"banner_refresh_tme": 30})",
         "banner_refresh_tme: unknown key, no getter reads it (nearest known: banner_refresh_time)", nullptr},
        {R"({"isInterstitial_GaragePanel": "true"})", "(nearest known: isInterstitial_GarageUIPanel)", nullptr},
        {R"({"ad_location_configs": [{"location": 1, "show_intersitial_ad": false}]})",
         "ad_location_configs: 第0项格式错误（缺少 show_banner_ad）", nullptr},
        {R"({"ad_location_configs": [{"location": "one", "show_banner_ad": true, "show_intersitial_ad": true}]})",
         "第0项格式错误（无法读取 location）", nullptr},
        {R"({"ad_location_configs": [3]})", "第0项格式错误（不是JSON对象）", nullptr},
        {R"({"ad_location_configs": {"location": 1}})", "ad_location_configs: 不是JSON数组", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        VxConfigCheckResult result = CheckConfigText(ShippedWith(Json::parse(c.change)));
        EXPECT_EQ(result.status, 1);
        // One trap exactly: the shipped text brings none of its own, and one mistake must not be
        // reported twice. It is an ASSERT because the lines below index the first trap; a failure
        // therefore ends the test and skips the remaining rows.
        ASSERT_EQ(result.traps.size(), 1u) << Traps(result);
        EXPECT_NE(result.traps[0].find(c.trap), std::string::npos) << result.traps[0];
        EXPECT_NE(result.report.find("TRAP " + result.traps[0]), std::string::npos);
        // Searching for a null pointer would be undefined, hence the guard.
        if (c.reading) {
            EXPECT_NE(result.report.find(c.reading), std::string::npos) << result.report;
        }
    }
}

// Positions in the messages count from 0. Entry 0 is good, entry 1 has text where a boolean
// belongs, entry 2 lacks a member and entry 3 repeats location 1, so four entries give three traps
// and the check goes on past the first bad one.
TEST(ConfigCheck, EveryMalformedAdLocationEntryIsNamed) {
    VxConfigCheckResult result = CheckConfigText(ShippedWith(Json::parse(R"({"ad_location_configs": [
        {"location": 1, "show_banner_ad": true, "show_intersitial_ad": false},
        {"location": 2, "show_banner_ad": "yes", "show_intersitial_ad": false},
        {"location": 3, "show_banner_ad": true},
        {"location": 1, "show_banner_ad": false, "show_intersitial_ad": false}]})")));
    EXPECT_EQ(result.status, 1);
    std::string traps = Traps(result);
    EXPECT_EQ(result.traps.size(), 3u) << traps;
    EXPECT_NE(traps.find("第1项格式错误（无法读取 show_banner_ad）"), std::string::npos) << traps;
    EXPECT_NE(traps.find("第2项格式错误（缺少 show_intersitial_ad）"), std::string::npos) << traps;
    EXPECT_NE(traps.find("第3项与前面的位置重复"), std::string::npos) << traps;
}

TEST(ConfigCheck, ReadsEachFormAndSaysWhichKeysAreAbsent) {
    struct Case {
        const char* text;
        const char* form;
        int status;
        const char* fragment;
    };
    // The form follows from the members: app_data, at the top or inside data, makes an analytics
    // answer, "test" a resource, and an object with neither is taken as the configuration itself.
    // An absent key is reported with its default but is no trap, so those rows keep status 0.
    const Case cases[] = {
        {R"({"code":0,"data":{"uid":7,"app_data":{"banner_refresh_time":45}}})", "form: analytics answer (app_data)", 0,
         "banner_refresh_time [integer, banner refresh] = 45: present and read"},
        {R"({"app_data":{"is_show_log_view":true}})", "form: analytics answer (app_data)", 0,
         "is_sidebar [bool, sidebar widget] = true: absent, the default"},
        {R"({"app_data":"on"})", "form: analytics answer (app_data)", 1, "TRAP app_data: not a JSON object"},
        {R"({"app_id":"a1","version":"1.0","channel":"c","game_name":"Z"})", "form: configuration object", 0,
         "game_name [text, sidebar panel] = \"Z\": present and read"},
        {R"({"test":{}})", "form: resource (other, test)", 1, "TRAP other.qm_app_id: missing; the services do not start"},
        {R"({"other":{"qm_app_id":"q"},"test":[]})", "form: resource (other, test)", 1, "TRAP test: not a JSON object"},
        {R"({"other":{"qm_app_id":"q"},"test":{}})", "form: resource (other, test)", 0,
         "auto_video_show_type [text, level end] = \"all\": absent, the default\n    [VxCommon]:服务器不包含字段: "
         "auto_video_show_type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VxConfigCheckResult result = CheckConfigText(c.text);
        EXPECT_EQ(result.status, c.status) << result.report;
        EXPECT_NE(result.report.find(c.form), std::string::npos) << result.report;
        EXPECT_NE(result.report.find(c.fragment), std::string::npos) << result.report;
    }
    // The record keys are known only where the host sends them.
    EXPECT_NE(Traps(CheckConfigText(R"({"app_data":{"app_id":"a1"}})")).find("app_id: unknown key"), std::string::npos);
}

TEST(ConfigCheck, TextThatIsNotAJsonObjectIsRefusedAndTheServicesConfigurationStays) {
    // A marker in the static configuration that the getters use; it must come through every check
    // below unchanged.
    Vx::VxUtils::configJsonData = Json::parse(R"({"game_name":"kept"})");
    // The empty text, the open brace and the object with a brace too many are not JSON; the array
    // and the string are JSON but no object. The last text shows that the parser must reach the
    // end of the input, not stop at the first complete object.
    for (const char* text : {"", "{", "[1,2]", "\"text\"", "{\"a\":1}}"}) {
        SCOPED_TRACE(text);
        VxConfigCheckResult result = CheckConfigText(text);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.report == "not JSON text\n" || result.report == "not a JSON object\n") << result.report;
    }
    // The refused texts may never get as far as reading keys, so a check of the unchanged shipped
    // text is run as well before the marker is compared.
    CheckConfigText(ShippedWith(Json::object()));
    EXPECT_EQ(Vx::VxUtils::configJsonData->dump(), R"({"game_name":"kept"})");
    // The static outlives this test, so it is emptied for the tests that follow in the same
    // process.
    Vx::VxUtils::configJsonData.reset();
}

TEST(ConfigCheck, NearestKeyIsByEditDistance) {
    EXPECT_EQ(Vx::EditDistance("", "abc"), 3u);
    // Three edits: k becomes s, e becomes i, and g is added.
    EXPECT_EQ(Vx::EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(Vx::EditDistance("is_privacy", "is_privacy"), 0u);
}

// The catalogue against the documentation's table of keys.
TEST(ConfigCatalogue, ListsTheKeysOfTheDocumentedTableInItsOrder) {
    std::ifstream doc(kSource + "docs/services-config.md");
    std::vector<std::string> documented;
    bool inTable = false;
    // Takes rows whose first cell is a key in backticks made of letters and underscores; the
    // table's heading and separator rows do not match, and neither would a key with a digit.
    std::regex row(R"(^\| `([A-Za-z_]+)` \|)");
    for (std::string line; std::getline(doc, line);) {
        // Each second-level heading switches the table on or off, so keys in other sections are
        // left out. A "### " heading does not start with "## " and changes nothing.
        if (line.starts_with("## ")) inTable = line.find("shipped") != std::string::npos;
        std::smatch m;
        if (inTable && std::regex_search(line, m, row)) documented.push_back(m[1]);
    }
    std::vector<std::string> catalogued;
    for (const Vx::VxConfigKey& entry : Vx::ConfigCatalogue()) catalogued.push_back(entry.key);
    // Vectors are compared, so order and repeated keys count. If the document cannot be opened,
    // the left side is empty and this fails.
    EXPECT_EQ(documented, catalogued);
}

// The catalogue against the getter calls in the source: every call reads a catalogued key with
// the catalogued getter, and every catalogued read has its call.
TEST(ConfigCatalogue, MatchesTheGetterCallsInTheSource) {
    auto getterOf = [](Vx::VxConfigReader reader) -> std::string {
        switch (reader) {
            // Text and TrueText differ in what the caller does with the answer, not in the getter
            // called; the same goes for Json and AdLocations.
            case Vx::VxConfigReader::Text:
            case Vx::VxConfigReader::TrueText:
                return "getConfigStrValue";
            case Vx::VxConfigReader::Integer:
                return "getConfigIntValue";
            case Vx::VxConfigReader::Number:
                return "getConfigFloatValue";
            case Vx::VxConfigReader::Boolean:
                return "getConfigBooleanValue";
            case Vx::VxConfigReader::Json:
            case Vx::VxConfigReader::AdLocations:
                return "getConfigJsonArryValue";
        }
        // A reader missing from the switch ends here, and the empty name can match no scraped
        // call.
        return "";
    };
    // Works on plain text: a call is found only with a literal key directly after the parenthesis,
    // and a commented-out call counts as well.
    std::regex call(R"((getConfig[A-Za-z]+Value)\("([A-Za-z_]+)\"\s*[,)])");
    // The screens read "isInterstitial_" and their own name.
    std::regex screen(R"(ShowInterstitialWhenOn\("([A-Za-z]+)\")");
    // A multiset, because a key read at two places needs two reads in the catalogue.
    std::multiset<std::pair<std::string, std::string>> found;
    for (const char* folder : {"GameMain/Scripts", "vxAdCompent/Scripts"}) {
        for (const auto& file : std::filesystem::recursive_directory_iterator(kSource + folder)) {
            // Calls written in headers are not counted.
            if (file.path().extension() != ".cpp") continue;
            std::string text = ReadFileBytes(file.path().string());
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
                found.insert({(*it)[2], (*it)[1]});
            // ShowInterstitialWhenOn("MainUIPanel") becomes isInterstitial_MainUIPanel, read by
            // getConfigStrValue.
            for (std::sregex_iterator it(text.begin(), text.end(), screen), end; it != end; ++it)
                found.insert({"isInterstitial_" + std::string((*it)[1]), "getConfigStrValue"});
        }
    }
    std::multiset<std::pair<std::string, std::string>> catalogued;
    for (const Vx::VxConfigKey& entry : Vx::ConfigCatalogue())
        for (const Vx::VxConfigRead& read : entry.reads) catalogued.insert({entry.key, getterOf(read.reader)});
    EXPECT_EQ(found, catalogued);
}
