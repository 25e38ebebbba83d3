#pragma once
// Runs the built executable with arguments and collects its exit status and output.

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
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

/// Whether the child `pid` still runs; an ended child stays unreaped, for its owner to wait for.
inline bool StillRunning(pid_t pid) {
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

/// A zolvex started in the background, its standard output and error into a file; stopped by
/// SIGTERM (a clean exit: the progress saved, the trace closed) or SIGKILL. A run still going
/// when this goes is killed.
///
///     ZolvexProcess game({"--headless", "--frames", "10000000", "--trace", trace});
///     ... follow the trace ...
///     ZolvexRun run = game.Stop();      // SIGTERM, then the exit status and the output
class ZolvexProcess {
public:
    /// `environment`: "NAME=value" entries the process gets beside this one's environment.
    ZolvexProcess(std::vector<std::string> args, const std::string& outputPath, std::vector<std::string> environment = {})
        : m_OutputPath(outputPath) {
        args.insert(args.begin(), ZOLVEX_BINARY);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_Pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ZolvexProcess() { End(SIGKILL); }
    ZolvexProcess(const ZolvexProcess&) = delete;
    ZolvexProcess& operator=(const ZolvexProcess&) = delete;

    bool Started() const { return m_Pid > 0; }
    pid_t Pid() const { return m_Pid; }
    /// Whether the process is still running (it has not exited, nor been waited for).
    bool Running() {
        if (m_Pid <= 0) return false;
        int raw = 0;
        if (waitpid(m_Pid, &raw, WNOHANG) != m_Pid) return true;
        m_Pid = 0;
        m_Result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return false;
    }
    /// SIGTERM, then waits for the exit: its status and output.
    ZolvexRun Stop() { return End(SIGTERM); }
    /// Waits for the process to end by itself: its status and output.
    ZolvexRun Wait() { return End(0); }
    /// SIGKILL, as a crash would end it; the output so far (status -1).
    ZolvexRun Kill() { return End(SIGKILL); }

private:
    ZolvexRun End(int signal) {
        if (m_Pid > 0) {
            if (signal != 0) kill(m_Pid, signal);
            int raw = 0;
            waitpid(m_Pid, &raw, 0);
            m_Pid = 0;
            m_Result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        m_Result.output.clear();
        if (FILE* f = std::fopen(m_OutputPath.c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) m_Result.output.append(buffer, n);
            std::fclose(f);
        }
        return m_Result;
    }

    std::string m_OutputPath;
    pid_t m_Pid = 0;
    ZolvexRun m_Result;
};
