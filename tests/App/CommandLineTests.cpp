// The executable's command line and its headless run.

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "App/CommandLine.h"
#include "TempDir.h"

namespace {

struct RunResult {
    int status;
    std::string output;
};

RunResult RunZolvex(const std::string& args) {
    std::string command = std::string(ZOLVEX_BINARY) + " " + args + " 2>&1";
    RunResult result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::string text = ReadFileBytes(path);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        auto e = nlohmann::json::parse(text.substr(pos, end - pos), nullptr, false);
        EXPECT_FALSE(e.is_discarded()) << text.substr(pos, end - pos);
        events.push_back(e);
        pos = end + 1;
    }
    return events;
}

}  // namespace

TEST(CommandLine, BadFlagsAreRefusedWithTheUsage) {
    for (const char* args : {"--bogus", "--frames", "--frames 0", "--frames ten", "--dt -1", "--level 0", "--seed x"}) {
        App::ParseResult parsed = App::ParseCommandLine([&] {
            std::vector<std::string> v;
            std::string s(args);
            for (size_t p = 0; p != std::string::npos;) {
                size_t q = s.find(' ', p);
                v.push_back(s.substr(p, q == std::string::npos ? q : q - p));
                p = q == std::string::npos ? q : q + 1;
            }
            return v;
        }());
        EXPECT_FALSE(parsed.error.empty()) << args;
    }
    RunResult run = RunZolvex("--frames ten");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("usage: zolvex"), std::string::npos);
    EXPECT_NE(run.output.find("--frames"), std::string::npos);
}

TEST(CommandLine, HelpAndVersion) {
    RunResult help = RunZolvex("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--trace FILE"), std::string::npos);
    RunResult version = RunZolvex("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("zolvex ", 0), 0u);
}

TEST(CommandLine, HeadlessRunTracesTheSpineFromTheGivenLevel) {
    TempDir dir;
    std::string trace = dir.File("t.jsonl");
    RunResult run = RunZolvex("--headless --frames 120 --level 31 --seed 3 --data-dir " + dir.File("data") + " --trace " + trace);
    ASSERT_EQ(run.status, 0) << run.output;
    auto events = ReadTrace(trace);
    std::vector<std::string> procedures;
    int firstShowType = 0;
    for (auto& e : events) {
        if (e["event"] == "procedure.enter") procedures.push_back(e["name"]);
        if (e["event"] == "entity.show" && firstShowType == 0) firstShowType = e["type"];
    }
    EXPECT_EQ(procedures, (std::vector<std::string>{"ProcedureLaunch", "ProcedurePreload", "ProcedureChangeScene",
                                                    "ProcedureMenu"}));
    EXPECT_EQ(firstShowType, 30001);
    // Frames and game time are stamped on every event.
    EXPECT_EQ(events.back()["frame"], 120);
}

TEST(CommandLine, UnwritableTraceFileIsReported) {
    RunResult run = RunZolvex("--headless --frames 1 --trace /nonexistent-dir/t.jsonl");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("/nonexistent-dir/t.jsonl"), std::string::npos);
}
