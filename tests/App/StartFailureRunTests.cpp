// The executable on damaged game data (`--assets DIR`): a headless run ends with status 1 and
// the reason, instead of waiting on the loading screen.

#include <string>

#include <gtest/gtest.h>

#include "DamagedAssets.h"
#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

namespace {

struct DamagedRun {
    const char* name;
    const char* asset;
    const char* from;  // replaced by `to`; empty: the whole file becomes `to`
    const char* to;
    const char* reason;
};

const DamagedRun kRuns[] = {
    {"NegativeCarSpeed", "Assets/GameMain/DataTables/CarDate.txt", "\t360\t", "\t-360\t", "row 10001: MaxSpeed -360"},
    {"TrackTemplateNotJson", "Assets/GameMain/Entities/Map/Map01.prefab", "", "{\"name\":", "Map01"},
};

class StartFailureRun : public testing::TestWithParam<DamagedRun> {};

}  // namespace

TEST_P(StartFailureRun, HeadlessRunExitsWithStatusOneAndTheReason) {
    const DamagedRun& run = GetParam();
    DamagedAssets assets;
    if (*run.from)
        ASSERT_TRUE(assets.Replace(run.asset, run.from, run.to));
    else
        assets.Write(run.asset, run.to);
    TempDir dir;
    // --frames far past what loading takes: the run must end on the failure, not on the count.
    ZolvexRun zolvex = RunZolvex("--headless --frames 36000 --seed 3 --assets " + assets.Root() + " --data-dir " +
                                 dir.File("data") + " --trace " + dir.File("t.jsonl"));
    EXPECT_EQ(zolvex.status, 1) << zolvex.output;
    EXPECT_NE(zolvex.output.find(std::string("zolvex: 游戏数据损坏，无法启动：\n")), std::string::npos) << zolvex.output;
    EXPECT_NE(zolvex.output.find(run.reason), std::string::npos) << zolvex.output;

    TraceFile trace(dir.File("t.jsonl"));
    auto failed = trace.Named("game.startfail");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].value("reason", "").find(run.reason), std::string::npos);
    EXPECT_LT(failed[0].value("frame", 0), 600) << "the failure is found while loading";
    EXPECT_TRUE(trace.Named("race.start").empty());
}

INSTANTIATE_TEST_SUITE_P(DamagedGameData, StartFailureRun, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<DamagedRun>& info) { return std::string(info.param.name); });

TEST(StartFailureRun, AssetsFolderWithoutGameDataIsAUsageError) {
    TempDir dir;
    ZolvexRun zolvex = RunZolvex("--headless --frames 10 --assets " + dir.File("none") + " --data-dir " + dir.File("data"));
    EXPECT_EQ(zolvex.status, 2) << zolvex.output;
    EXPECT_NE(zolvex.output.find("--assets needs a folder holding Assets/GameMain"), std::string::npos) << zolvex.output;
}
