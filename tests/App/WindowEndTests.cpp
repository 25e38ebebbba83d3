// A windowed run whose window ends from outside leaves as from its close button: a window
// destroyed by another program, its connection killed, or the display server gone. Each run
// gets an X server of its own (Xvfb picks a free display); xdotool ends the window.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RunZolvex.h"
#include "TempDir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

bool OnPath(const std::string& program) { return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0; }

/// A started child process, ended (SIGKILL) if it still runs when this goes.
class Child {
public:
    /// Starts `argv` with `environment` added, standard output and error into `outputPath`
    /// (when not empty) and the write end `fd3` (when not -1) as its descriptor 3.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& outputPath = "", int fd3 = -1) {
        std::vector<std::string> env = environment;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!outputPath.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
        bool ok = posix_spawnp(&m_Pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!ok) m_Pid = -1;
        return ok;
    }
    ~Child() { Kill(); }

    /// Waits for the exit; its status, or -1 (ended by a signal).
    int Wait() {
        if (m_Pid <= 0) return -1;
        int raw = 0;
        waitpid(m_Pid, &raw, 0);
        m_Pid = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    /// Whether the child still runs.
    bool Running() const { return m_Pid > 0 && StillRunning(m_Pid); }
    void Kill() {
        if (m_Pid <= 0) return;
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
        m_Pid = -1;
    }

private:
    pid_t m_Pid = -1;
};

/// An X server of its own on the first free display; Display() is empty when it did not start.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        bool started = m_Process.Start({"Xvfb", "-displayfd", "3", "-screen", "0", "540x960x24", "-nolisten", "tcp"}, {},
                                       "/dev/null", fds[1]);
        close(fds[1]);
        // Xvfb writes its display number once it takes connections.
        std::string number;
        pollfd in{fds[0], POLLIN, 0};
        char c = 0;
        // A server that ends without one closes the pipe.
        while (started && poll(&in, 1, -1) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) m_Display = ":" + number;
    }
    const std::string& Display() const { return m_Display; }
    /// Ends the server, as a crash or a logout would.
    void Stop() { m_Process.Kill(); }

private:
    Child m_Process;
    std::string m_Display;
};

/// The saved level in the save file, or -1; `intact` tells whether the file passes its check.
int SavedLevel(const std::string& dbPath, bool& intact) {
    intact = false;
    sqlite3* db = nullptr;
    int level = -1;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'Gamepass'", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            level = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            intact = std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))) == "ok";
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return level;
}

}  // namespace

TEST(WindowEnd, AnyEndOfTheWindowIsACleanExitWithTheProgressKept) {
    for (const char* program : {"Xvfb", "xdotool"})
        ASSERT_TRUE(OnPath(program)) << program << " is missing: tools/setup.sh installs it";
    struct Case {
        const char* how;
        const char* cause;
    };
    for (Case c : {Case{"windowclose", "the window was destroyed from outside"},
                   Case{"windowkill", "the connection to the display was lost"},
                   Case{"server", "the connection to the display was lost"}}) {
        SCOPED_TRACE(c.how);
        XServer server;
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        TempDir dir;
        const std::string display = "DISPLAY=" + server.Display();
        Child game;
        ASSERT_TRUE(game.Start({ZOLVEX_BINARY, "--data-dir", dir.File("data"), "--trace", dir.File("t.jsonl"), "--level", "7"},
                               {display}, dir.File("out.txt")));
        // The main menu's opening saves the progress: level 7 on disk.
        bool intact = false;
        while (SavedLevel(dir.File("data/zolvex.db"), intact) != 7 && game.Running()) std::this_thread::sleep_for(100ms);
        ASSERT_EQ(SavedLevel(dir.File("data/zolvex.db"), intact), 7) << ReadFileBytes(dir.File("out.txt"));

        if (std::string(c.how) == "server") {
            server.Stop();
        } else {
            std::string command = display + " xdotool search --sync --name '^Zolvex$' " + c.how + " >/dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        EXPECT_EQ(game.Wait(), 0);
        std::string output = ReadFileBytes(dir.File("out.txt"));
        EXPECT_NE(output.find(std::string("window: ") + c.cause + "; leaving as if it were closed"), std::string::npos) << output;
        EXPECT_EQ(output.find("X Error"), std::string::npos) << output;
        EXPECT_EQ(output.find("X connection"), std::string::npos) << output;
        std::string trace = ReadFileBytes(dir.File("t.jsonl"));
        EXPECT_NE(trace.rfind(c.cause), std::string::npos) << "the trace is finished up to the warning";
        EXPECT_EQ(SavedLevel(dir.File("data/zolvex.db"), intact), 7);
        EXPECT_TRUE(intact);
    }
}
