/*
 * Checks where a line given to VxUtils::showLog ends up: the start-up buffer, the engine console
 * or the trace. The switches and the buffer are class-wide, so the fixture resets them before and
 * after each test. The trace and console recorders live as long as the fixture, and the tests flip
 * one switch at a time and compare what each destination received.
 */
#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "ServicesWorld.h"

using Vx::VxLogType;
using Vx::VxUtils;

namespace {

struct ServiceLogTest : ::testing::Test {
    ServiceLogTest() { VxUtils::ResetForTests(); }
    ~ServiceLogTest() override { VxUtils::ResetForTests(); }
    ServicesTrace trace;
    Platform::LogCapture console;
};

}  // namespace

TEST_F(ServiceLogTest, StartUpLinesWaitForTheOnScreenConsoleThenAreHandedOverOnce) {
    VxUtils::showLog("a");
    VxUtils::showLog("b", VxLogType::Error);
    EXPECT_EQ(VxUtils::logArray, (std::vector<std::string>{"a", "b"}));

    // The console itself is tested in LogViewTests; without a facade its lines are dropped.
    VxUtils::is_show_log_view = true;
    // Raising the switch alone moves nothing; the next showLog call empties the buffer, "c"
    // included.
    VxUtils::showLog("c");
    EXPECT_TRUE(VxUtils::logArray.empty()) << "handed over with the first line that reaches the console";
    VxUtils::showLog("d");
    EXPECT_TRUE(VxUtils::logArray.empty());
}

TEST_F(ServiceLogTest, AfterInitialisationWithBothSwitchesOffOnlyTheTraceSeesALine) {
    // Ends the buffering phase: with both output switches still off, the line must appear in
    // neither the buffer nor the engine console.
    VxUtils::commonIsInit = true;
    VxUtils::showLog("after start", VxLogType::Warn);
    EXPECT_TRUE(VxUtils::logArray.empty()) << "not buffered after initialisation";
    EXPECT_TRUE(console.Entries().empty());
    ASSERT_EQ(trace.Events().size(), 1u);
    EXPECT_EQ(trace.Events()[0]["event"], "vx.log");
    EXPECT_EQ(trace.Events()[0]["type"], "Warn");
    EXPECT_EQ(trace.Events()[0]["message"], "after start");
}

TEST_F(ServiceLogTest, TheEngineConsoleGetsPrefixedLinesErrorEntriesForWarnAndError) {
    VxUtils::show_log_to_console = true;
    struct Case {
        VxLogType type;
        Platform::LogLevel level;
    };
    for (Case c : {Case{VxLogType::Info, Platform::LogLevel::Info}, Case{VxLogType::Warn, Platform::LogLevel::Error},
                   Case{VxLogType::Error, Platform::LogLevel::Error}}) {
        // Clearing per case keeps the count at one entry; the trace is not cleared, so it reaches
        // three after the loop.
        console.Clear();
        VxUtils::showLog("展示Banner广告 #location=3", c.type);
        ASSERT_EQ(console.Entries().size(), 1u);
        EXPECT_EQ(console.Entries()[0].message, "[VxCommon]:展示Banner广告 #location=3");
        EXPECT_EQ(console.Entries()[0].level, c.level) << Vx::ToString(c.type);
        EXPECT_EQ(console.Entries()[0].source, Platform::LogSource::Services);
    }
    EXPECT_EQ(trace.VxMessages().size(), 3u) << "the trace gets every line whatever the switches";
}
