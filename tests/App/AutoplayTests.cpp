// The autoplay bot finishes the race on every track, and no car stalls on the way.

#include <cstdio>
#include <map>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "TempDir.h"
#include "Trace.h"

namespace {

constexpr int kLevels = 30;
constexpr double kStallSeconds = 30.0;

// Starts one headless autoplay race; the pipe's close yields its exit status.
FILE* StartRace(int level, const TempDir& dir) {
    std::string command = std::string(ZOLVEX_BINARY) + " --headless --autoplay --races 1 --level " + std::to_string(level) +
                          " --data-dir " + dir.File("") + " --trace " + dir.File("t.jsonl") + " > /dev/null 2>&1";
    return popen(command.c_str(), "r");
}

int Finish(FILE* pipe) {
    if (!pipe) return -1;
    char buffer[256];
    while (fread(buffer, 1, sizeof buffer, pipe) > 0) {}
    int raw = pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// What a race's trace must show: the start, the finish with a rank, the results after it,
// and every car either arriving or gaining ground at least once in any 30 s of game time.
void CheckTrace(int level, const std::string& path) {
    SCOPED_TRACE("level " + std::to_string(level));
    bool started = false, finished = false, results = false;
    std::map<int, std::pair<double, double>> lastGain;  // id -> (time of the last gain, best progress)
    std::map<int, bool> arrived, reported;
    size_t progressEvents = 0;
    TraceFile trace(path);
    for (const TraceEvent& e : trace.Events()) {
        std::string event = e.value("event", "");
        double time = e.value("time", 0.0);
        if (event == "race.start") {
            started = true;
        } else if (event == "race.finish") {
            finished = true;
            int rank = e.value("rank", 0);
            EXPECT_GE(rank, 1);
            EXPECT_LE(rank, 6);
        } else if (event == "procedure.enter" && e.value("name", "") == "ProcedureMain" && finished) {
            results = true;
        } else if (event == "bot.progress") {
            ++progressEvents;
            for (const TraceEvent& car : e["cars"]) {
                int id = car.value("id", 0);
                double progress = car.value("progress", 0.0);
                if (car.value("arrived", false)) arrived[id] = true;
                auto [it, fresh] = lastGain.try_emplace(id, time, progress);
                if (!fresh && progress > it->second.second) it->second = {time, progress};
                if (!arrived[id] && !reported[id]) {
                    reported[id] = time - it->second.first > kStallSeconds;
                    EXPECT_LE(time - it->second.first, kStallSeconds) << "car " << id << " stalled at " << progress;
                }
            }
        }
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(results);
    EXPECT_EQ(lastGain.size(), 6u);
    EXPECT_GT(progressEvents, 5u);
}

}  // namespace

TEST(Autoplay, EveryTrackIsRacedToTheFinish) {
    // The races are independent processes: run them side by side, a few at a time.
    constexpr int kParallel = 6;
    std::vector<std::unique_ptr<TempDir>> dirs;
    for (int level = 1; level <= kLevels; ++level) dirs.push_back(std::make_unique<TempDir>());
    for (int first = 1; first <= kLevels; first += kParallel) {
        std::vector<FILE*> pipes;
        int last = std::min(kLevels, first + kParallel - 1);
        for (int level = first; level <= last; ++level) pipes.push_back(StartRace(level, *dirs[level - 1]));
        for (int level = first; level <= last; ++level) {
            EXPECT_EQ(Finish(pipes[level - first]), 0) << "level " << level;
        }
    }
    for (int level = 1; level <= kLevels; ++level) CheckTrace(level, dirs[level - 1]->File("t.jsonl"));
}
