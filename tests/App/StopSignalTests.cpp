// A run ended by SIGINT or SIGTERM leaves as one whose window was closed: the frame in hand
// finishes, the progress saved so far stays, the trace is whole, and the exit is clean. The trace
// reaches its file every frame, so the test follows the run while it plays.

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Framework/SettingStore.h"

#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

TEST(StopSignal, SigintAndSigtermEndTheRunCleanlyWithTheProgressAndTraceKept) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        TempDir dir;
        // A game-time bound far past the moment the test waits for.
        ZolvexProcess game({"--headless", "--autoplay", "--frames", "100000", "--seed", "3", "--data-dir", dir.File("data"),
                            "--trace", dir.File("t.jsonl")},
                           dir.File("out.txt"));
        ASSERT_TRUE(game.Started());
        // The second race starts once the first one's reward was saved at the main menu.
        TraceFollower trace(dir.File("t.jsonl"));
        ASSERT_TRUE(trace.WaitFor([&] { return trace.Named("race.start").size() >= 2; }, [&] { return game.Running(); }))
            << game.Wait().output;
        kill(game.Pid(), signal);
        ZolvexRun run = game.Wait();
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(signal == SIGINT ? "zolvex: stopped by SIGINT" : "zolvex: stopped by SIGTERM"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("level 2"), std::string::npos) << run.output;

        // Every line of the trace is whole, and it goes on past the moment the test saw.
        TraceFile whole(dir.File("t.jsonl"));
        ASSERT_FALSE(whole.Events().empty());
        EXPECT_GE(whole.Events().back().value("frame", 0LL), trace.LastFrame());
        Platform::SettingStore saved;
        ASSERT_TRUE(saved.Load(dir.File("data/zolvex.db")));
        EXPECT_EQ(saved.GetInt("Gamepass", 0), 2);
    }
}
