// zolvex-analytics: the analytics service the game reports to (see Server/AnalyticsService.h).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include <pthread.h>

#include "Server/AnalyticsService.h"

namespace {

// Turns the command line into a ServiceDef, starts the service from it and keeps it serving until
// a signal arrives or serving fails. Options are checked one by one as they are read, and the
// rules that span several options wait until all are read. The main thread then blocks in Serve
// while a second thread takes the signals and calls into the service, and the two are joined
// before the service goes out of scope. The exit status is 0 after a clean stop or --help, 1 when
// starting or serving failed, and 2 for a bad command line.
constexpr const char* kUsage = R"(usage: zolvex-analytics --port N --data-dir DIR [options]

Serves the game's analytics on http://ADDRESS:N/ until it is stopped (SIGINT or SIGTERM):
log-in (as/login/v2), level, event and ad reports (ae/glevel, ae/event, ae/ad), the counts
(GET /stats), the privacy images (GET /file/privacy/kyx/privacyImg/NAME.png) and the static
pictures (GET /static/NAME.png). What it receives
is stored in DIR/analytics.db. The first line on standard output names the address it serves.

  --port N             the port; 0 picks a free one
  --data-dir DIR       the folder of the database (made when missing)
  --bind ADDRESS       the address to listen on (default 127.0.0.1)
  --app-data FILE      a JSON object answered as "app_data" with every successful log-in
  --privacy-dir DIR    the folder of the privacy images (default DIR/privacy)
  --static-dir DIR     the folder of the static pictures (default DIR/static)
  --max-body BYTES     the largest request body accepted (default 4194304: an ad batch of a
                       full client queue fits)
  --fault KIND         answer the POST endpoints with a fault: error (an HTTP error status),
                       garbage (200 with text that is not JSON) or silent (no answer until the
                       fault ends); faulted requests are not stored
  --fault-status CODE  the status of the error fault (default 500)
  --fault-seconds S    faults last S seconds, then the service recovers (default: the rest
                       of the run, or until SIGUSR2)
  --fault-after S      faults begin S seconds after the start (default 0)
  --fault-after signal faults begin only when SIGUSR1 arrives
  --help               this text

Whatever the timing, SIGUSR1 begins the --fault kind now (for --fault-seconds, or until
SIGUSR2) and SIGUSR2 ends it now, answering held silent requests with 503; each prints a line
saying what it did ("zolvex-analytics: SIGUSR1: the silent fault begins").
)";

// Returns the exit status, so main can report a problem and leave in one return statement.
int Usage(const std::string& problem) {
    std::cerr << "zolvex-analytics: " << problem << "\n" << kUsage;
    return 2;
}

// The whole text must be a decimal number: strtoll leaves `end` at the first character it did not
// use, so "80" gives 80 while "80x" stops at the 'x' and gives none. Range checks are the
// caller's; a number too large for long long comes back as the largest one, which the --port check
// then refuses.
std::optional<long long> Integer(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return value;
}

std::optional<double> Number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Written as !(value >= 0.0) rather than value < 0.0 so that "nan", which strtod accepts and
    // which compares false with everything, is refused too.
    if (*end != '\0' || !(value >= 0.0)) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    Analytics::ServiceDef def;
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help") {
            std::cout << kUsage;
            return 0;
        }
        // Every option past this point takes a value, which is why --help is handled first.
        if (i + 1 >= argc) return Usage(flag + " needs a value");
        // Steps over the value, so it is never read as an option itself, even when it begins with
        // dashes.
        std::string value = argv[++i];
        if (flag == "--port") {
            std::optional<long long> port = Integer(value);
            if (!port || *port < 0 || *port > 65535) return Usage("--port must be 0 to 65535, not " + value);
            def.port = int(*port);
            havePort = true;
        } else if (flag == "--data-dir") {
            def.dataDir = value;
        } else if (flag == "--bind") {
            def.bind = value;
        } else if (flag == "--privacy-dir") {
            def.privacyDir = value;
        } else if (flag == "--static-dir") {
            def.staticDir = value;
        } else if (flag == "--app-data") {
            std::ifstream in(value, std::ios::binary);
            if (!in) return Usage("cannot read --app-data " + value);
            // The `false` turns parse exceptions off: malformed text comes back as a discarded
            // value, tested on the next line, instead of ending the program with a throw.
            auto parsed = nlohmann::ordered_json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
            if (parsed.is_discarded() || !parsed.is_object()) return Usage("--app-data " + value + " is not a JSON object");
            def.appData = parsed;
        } else if (flag == "--max-body") {
            std::optional<long long> bytes = Integer(value);
            if (!bytes || *bytes < 1) return Usage("--max-body must be a positive number of bytes, not " + value);
            // The cast relies on the check above: a negative number would become a huge unsigned
            // limit.
            def.maxBodyBytes = size_t(*bytes);
        } else if (flag == "--fault") {
            std::optional<Analytics::Fault> fault = Analytics::ParseFault(value);
            if (!fault) return Usage("--fault must be none, error, garbage or silent, not " + value);
            def.fault = *fault;
        } else if (flag == "--fault-status") {
            std::optional<long long> status = Integer(value);
            if (!status || *status < 400 || *status > 599) return Usage("--fault-status must be 400 to 599, not " + value);
            def.faultStatus = int(*status);
        } else if (flag == "--fault-seconds") {
            std::optional<double> seconds = Number(value);
            if (!seconds) return Usage("--fault-seconds must be a number of seconds, not " + value);
            def.faultSeconds = *seconds;
        } else if (flag == "--fault-after") {
            std::optional<double> seconds = value == "signal" ? std::optional<double>(0.0) : Number(value);
            if (!seconds) return Usage("--fault-after must be a number of seconds or \"signal\", not " + value);
            def.faultAfterSeconds = *seconds;
            // Assigned for numbers too, so the last --fault-after wins: "signal" followed by 5
            // leaves a timed fault at 5 seconds.
            def.faultOnSignal = value == "signal";
        } else {
            return Usage("unknown option " + flag);
        }
    }
    if (!havePort) return Usage("--port is required");
    if (def.dataDir.empty()) return Usage("--data-dir is required");
    // Checked after the loop because --fault may come after --fault-after on the command line.
    if (def.faultOnSignal && def.fault == Analytics::Fault::None)
        return Usage("--fault-after signal needs --fault error, garbage or silent");

    // The signals are blocked in every thread (the server's threads inherit the mask) and taken
    // by sigwait on a thread of their own: no handler ever runs, so the service's own calls are
    // safe there. SIGINT and SIGTERM stop the server; SIGUSR1 and SIGUSR2 begin and end the fault.
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) sigaddset(&signals, signal);
    // Must come before the service and the stopper thread exist, since a thread takes its mask
    // from its creator. A signal that arrives before the stopper waits stays pending until sigwait
    // takes it; unblocked, its default action would end the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Analytics::AnalyticsService service(def);
    std::string error;
    if (!service.Start(error)) {
        std::cerr << "zolvex-analytics: " << error << "\n";
        return 1;
    }
    // Prints the port from the service, not from `def`, which still holds 0 when a free port was
    // asked for. std::endl flushes, so a program reading this line through a pipe gets it at once.
    std::cout << "zolvex-analytics: serving http://" << def.bind << ":" << service.Port() << "/" << std::endl;
    const std::string fault = std::string("the ") + Analytics::FaultName(def.fault) + " fault";
    // Captures by reference, which holds because main joins the thread before `service`, `signals`
    // and `fault` are destroyed. SIGUSR1 and SIGUSR2 loop back for the next signal; SIGINT and
    // SIGTERM end the thread.
    std::thread stopper([&] {
        for (;;) {
            int received = 0;
            if (sigwait(&signals, &received) != 0) continue;
            if (received == SIGUSR1) {
                std::cout << "zolvex-analytics: SIGUSR1: "
                          << (service.BeginFault() ? fault + " begins" : "no fault to begin (--fault none)") << std::endl;
            } else if (received == SIGUSR2) {
                std::cout << "zolvex-analytics: SIGUSR2: " << (service.EndFault() ? fault + " ends" : "no fault was on")
                          << std::endl;
            } else {
                service.Stop();
                return;
            }
        }
    });
    bool served = service.Serve();
    // Serving ended without a signal (a failure): wake the stopper so it can be joined.
    if (!served) pthread_kill(stopper.native_handle(), SIGTERM);
    // After a normal stop the thread is already returning, having called Stop itself; after a
    // failure the SIGTERM sent above takes it down the same path.
    stopper.join();
    return served ? 0 : 1;
}
