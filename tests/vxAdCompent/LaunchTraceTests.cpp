// The services' start as a tester reads it in the trace of a headless run of the game.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "Trace.h"

namespace {

// Index of the first event satisfying `match`, or -1.
template <class Match>
int FirstIndex(const std::vector<TraceEvent>& events, Match match) {
    for (size_t i = 0; i < events.size(); ++i) {
        if (match(events[i])) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

TEST(LaunchTrace, TheServicesStartAndTheServerInitEventComeBeforeTheMainMenu) {
    TempDir dir;
    // Each line gives a time in seconds and a command. The run's 300 frames have to reach past 3.0
    // for the second one to take effect.
    WriteFileBytes(dir.File("pause.script"), "1.0 background\n3.0 foreground\n");
    std::string trace = dir.File("t.jsonl");
    std::string command = std::string(ZOLVEX_BINARY) + " --headless --frames 300 --data-dir " + dir.File("data") + " --script " +
                          dir.File("pause.script") + " --trace " + trace + " > /dev/null 2>&1";
    // Fatal, since a run that failed may leave no usable trace to read.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<TraceEvent> events = TraceFile(trace).Events();

    auto vxLine = [](const std::string& message) {
        // The returned function keeps its own copy of the message, because the parameter may be a
        // temporary that is gone when the search runs. The fallbacks let events without these keys
        // simply not match.
        return [message](const TraceEvent& e) { return e.value("event", "") == "vx.log" && e.value("message", "") == message; };
    };
    int start = FirstIndex(events, vxLine("Vx广告组件， 版本：2.2.6 init"));
    int platform = FirstIndex(events, vxLine("当前平台为：编辑器"));
    int serverInit = FirstIndex(events, vxLine("组件初始化成功！"));
    int adConfig = FirstIndex(events, vxLine("组件配置初始化完成，执行广告配置初始化！"));
    int sidebar = FirstIndex(events, vxLine("调用侧边栏挂件"));
    int mainMenu = FirstIndex(events, [](const TraceEvent& e) {
        return e.value("event", "") == "ui.open" && e.value("asset", "").find("MainUIPanel") != std::string::npos;
    });
    // Only the first index needs a check against zero. Each later one must be greater than the one
    // before, so a line that is missing, with index -1, breaks the chain.
    ASSERT_GE(start, 0);
    EXPECT_LT(start, platform);
    EXPECT_LT(platform, serverInit);
    EXPECT_LT(serverInit, adConfig);
    EXPECT_LT(adConfig, sidebar) << "the launch procedure's handler runs after the services' own";
    ASSERT_GE(mainMenu, 0) << "the main menu opened within 300 frames";
    EXPECT_LT(sidebar, mainMenu);
    EXPECT_EQ(events[static_cast<size_t>(serverInit)]["type"], "Info");
    EXPECT_EQ(FirstIndex(events, [](const TraceEvent& e) { return e.value("event", "") == "host.call"; }), -1)
        << "no host calls in the editor";

    // The script's background lines reach the engine at their times.
    std::vector<std::pair<bool, double>> reports;
    for (const TraceEvent& e : events) {
        if (e.value("event", "") == "app.background") reports.emplace_back(e["background"].get<bool>(), e["time"].get<double>());
    }
    // Exactly two reports, so a repeated or lost change of state fails. The tolerance of 0.02
    // seconds below leaves room for a report that comes on the nearest frame and not at the exact
    // time.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0].first);
    EXPECT_NEAR(reports[0].second, 1.0, 0.02);
    EXPECT_FALSE(reports[1].first);
    EXPECT_NEAR(reports[1].second, 3.0, 0.02);
}
