#pragma once
// Runs the built executable with arguments and collects its exit status and output.

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

struct ZolvexRun {
    /// The exit status, or -1 when the program did not exit normally.
    int status = -1;
    /// Standard output and standard error together.
    std::string output;
};

/// Runs `environment program args` through the shell (`environment`: "NAME=value ..." or empty).
inline ZolvexRun RunProgram(const std::string& program, const std::string& args, const std::string& environment = "") {
    std::string command = environment + (environment.empty() ? "" : " ") + program + " " + args + " 2>&1";
    ZolvexRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

/// Runs `environment zolvex args` through the shell (`environment`: "NAME=value ..." or empty).
inline ZolvexRun RunZolvex(const std::string& args, const std::string& environment = "") {
    return RunProgram(ZOLVEX_BINARY, args, environment);
}

/// Starts zolvex with `args` in the background, its output thrown away; 0 when it cannot be
/// started. The caller waits for or kills the process.
inline pid_t SpawnZolvexQuietly(std::vector<std::string> args) {
    args.insert(args.begin(), ZOLVEX_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}
