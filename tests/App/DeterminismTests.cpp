// The same seed and input give the same race, frame for frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "TempDir.h"

namespace {
int RunZolvexQuiet(const std::string& args) {
    std::string command = std::string(ZOLVEX_BINARY) + " " + args + " > /dev/null 2>&1";
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
}  // namespace

TEST(Determinism, SameSeedGivesTheSameRaceFrameForFrame) {
    TempDir dir;
    std::string common = " --headless --autoplay --races 1 --level 5 --seed 7";
    ASSERT_EQ(RunZolvexQuiet(common + " --data-dir " + dir.File("a") + " --trace " + dir.File("a.jsonl")), 0);
    ASSERT_EQ(RunZolvexQuiet(common + " --data-dir " + dir.File("b") + " --trace " + dir.File("b.jsonl")), 0);
    std::string a = ReadFileBytes(dir.File("a.jsonl"));
    std::string b = ReadFileBytes(dir.File("b.jsonl"));
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a.find("\"race.finish\""), std::string::npos);
    // The data folders differ, and so do the log lines that name them; everything else is equal.
    auto strip = [&](std::string text, const std::string& folder) {
        for (size_t p = text.find(folder); p != std::string::npos; p = text.find(folder, p)) text.replace(p, folder.size(), "DATA");
        return text;
    };
    EXPECT_TRUE(strip(a, dir.File("a")) == strip(b, dir.File("b")));

    ASSERT_EQ(RunZolvexQuiet(" --headless --autoplay --races 1 --level 5 --seed 8 --data-dir " + dir.File("c") + " --trace " +
                  dir.File("c.jsonl")),
              0);
    EXPECT_NE(ReadFileBytes(dir.File("c.jsonl")), a);  // another seed, another race
}
