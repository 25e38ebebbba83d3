#pragma once
// A real HTTP server on a free loopback port, in this process, for the suites that test HTTP
// clients. Routes are cpp-httplib handlers; Stall() answers a path only once Release() is called
// (or the server goes), so a test can hold a transfer open; Held() counts the requests it holds.
//
//   LocalHttpServer server;
//   server.http.Get("/ok", [](auto&, auto& res) { res.set_content("hi", "text/plain"); });
//   server.Start();   std::string url = server.Url("/ok");

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

/// A loopback port that was free a moment ago and has nothing listening on it.
inline int ClosedLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

class LocalHttpServer {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    /// Binds a free port on 127.0.0.1 and serves from a thread of its own.
    void Start() {
        m_Port = http.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { http.listen_after_bind(); });
        // The socket listens from the bind on; the wait is for the loop, which a stop before it
        // starts would not end.
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    /// Lets stalled requests go and ends the server once every handler has returned. An owner
    /// whose handlers use its own members calls this before those members go.
    void Stop() {
        Release();
        http.stop();
        if (m_Thread.joinable()) m_Thread.join();
    }
    int Port() const { return m_Port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }

    /// Holds every request to `path` without an answer until Release() (the server's end
    /// releases them too), then answers 503.
    void Stall(const std::string& path) {
        http.Post(path, [this](const httplib::Request&, httplib::Response& res) { Hold(res); });
        http.Get(path, [this](const httplib::Request&, httplib::Response& res) { Hold(res); });
    }
    void Release() {
        std::lock_guard lock(m_Mutex);
        m_Released = true;
        m_Wake.notify_all();
    }
    /// Requests a stalled path is holding now.
    int Held() {
        std::lock_guard lock(m_Mutex);
        return m_Held;
    }

    httplib::Server http;

private:
    void Hold(httplib::Response& res) {
        std::unique_lock lock(m_Mutex);
        ++m_Held;
        m_Wake.wait(lock, [this] { return m_Released; });
        --m_Held;
        res.status = 503;
    }

    int m_Port = -1;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Released = false;
    int m_Held = 0;
};
