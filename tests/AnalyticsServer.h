#pragma once
// Runs the built analytics service (zolvex-analytics) on a free loopback port for one test and
// stops it (SIGTERM to its own process id) when the test ends. A test moves the service's fault
// with BeginFault and EndFault (SIGUSR1 and SIGUSR2), each of which returns once the service has
// acted on it.
//
//   AnalyticsServer service({"--fault", "error", "--fault-after", "signal"});
//   ASSERT_TRUE(service.Running()) << service.Output();
//   httplib::Client client = service.Client();
//   ASSERT_TRUE(service.BeginFault()) << service.Output();

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"

class AnalyticsServer {
public:
    /// Starts the service with --port 0 --data-dir <a scratch folder> and `extra` arguments, and
    /// waits for the line that names its port.
    explicit AnalyticsServer(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {ZOLVEX_ANALYTICS_BINARY, "--port", "0", "--data-dir", DataDir()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_Out = fdopen(out[0], "r");
        char line[512];
        while (m_Pid > 0 && m_Out && fgets(line, sizeof line, m_Out)) {
            m_Output += line;
            std::string text = line;
            size_t at = text.rfind(':');
            if (text.find("serving http://") != std::string::npos && at != std::string::npos) {
                m_Port = std::stoi(text.substr(at + 1));
                break;
            }
        }
    }
    ~AnalyticsServer() {
        Stop();
        if (m_Out) fclose(m_Out);
    }
    AnalyticsServer(const AnalyticsServer&) = delete;
    AnalyticsServer& operator=(const AnalyticsServer&) = delete;

    bool Running() const { return m_Port > 0; }
    int Port() const { return m_Port; }
    /// What the service printed up to its port line (and, after Stop, everything).
    const std::string& Output() const { return m_Output; }
    /// The base URL the game is pointed at, ending with "/".
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/"; }
    std::string DataDir() const { return m_Dir.Path().string(); }
    std::string DbPath() const { return m_Dir.File("analytics.db"); }
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", m_Port);
        client.set_read_timeout(10, 0);
        return client;
    }

    /// Sends SIGUSR1 and waits for the service's answer: true once the fault has begun, false when
    /// it has none to begin or has ended.
    bool BeginFault() { return Signal(SIGUSR1, "SIGUSR1: ", " begins"); }
    /// Sends SIGUSR2 and waits for the service's answer: true once the fault that was on (or still
    /// to come) has ended and held silent requests are let go.
    bool EndFault() { return Signal(SIGUSR2, "SIGUSR2: ", " ends"); }

    /// The requests to `endpoint` ("login", "event", "glevel" or "ad") the silent fault holds now
    /// (the "held" of GET /stats); -1 when the service does not answer.
    int Held(const std::string& endpoint) const {
        httplib::Client client = Client();
        auto res = client.Get("/stats");
        if (!res || res->status != 200) return -1;
        nlohmann::json stats = nlohmann::json::parse(res->body, nullptr, false);
        if (!stats.is_object() || !stats["held"].is_object()) return -1;
        return stats["held"].value(endpoint, 0);
    }
    /// Waits until the silent fault holds at least `count` requests to `endpoint`; false when the
    /// service stops answering first.
    bool WaitForHeld(const std::string& endpoint, int count = 1) const {
        for (int held; (held = Held(endpoint)) < count;) {
            if (held < 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    /// Sends SIGTERM and waits for the exit; the exit status, or -1.
    int Stop() { return End(SIGTERM); }
    /// Kills the service with SIGKILL, as a crash or an out-of-memory kill would, and waits for it.
    int Kill() { return End(SIGKILL); }

private:
    // Sends `signal` and reads the output up to the service's line about it (it names `tag`);
    // whether that line says `done`.
    bool Signal(int signal, const char* tag, const char* done) {
        if (m_Pid <= 0 || !m_Out || kill(m_Pid, signal) != 0) return false;
        char line[512];
        while (fgets(line, sizeof line, m_Out)) {
            m_Output += line;
            std::string text = line;
            if (text.find(tag) != std::string::npos) return text.find(done) != std::string::npos;
        }
        return false;
    }

    int End(int signal) {
        if (m_Pid <= 0) return m_Status;
        kill(m_Pid, signal);
        int raw = 0;
        waitpid(m_Pid, &raw, 0);
        m_Pid = -1;
        m_Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        char buffer[4096];
        for (size_t n; m_Out && (n = fread(buffer, 1, sizeof buffer, m_Out)) > 0;) m_Output.append(buffer, n);
        return m_Status;
    }

    TempDir m_Dir;
    pid_t m_Pid = -1;
    FILE* m_Out = nullptr;
    int m_Port = -1;
    int m_Status = -1;
    std::string m_Output;
};
