#pragma once
// Runs the built executable with arguments and collects its exit status and output.

#include <cstdio>
#include <string>

#include <sys/wait.h>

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
