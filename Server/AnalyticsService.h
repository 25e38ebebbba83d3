#pragma once
// The analytics service the game reports to on editor/other hosts: it answers the log-in with a
// uid per uuid and the remote configuration ("app_data"), stores every level, custom-event and
// ad-batch report as it arrived, counts them at GET /stats, and serves the privacy images and the
// static pictures (the sidebar's icons).
//
//   POST /as/login/v2   form field "data": a JSON object with "app_id" and "uuid"
//                       → {"code":0,"msg":"ok","data":{"uid":N}[,"app_data":{...}]}
//   POST /ae/glevel     "data" with "app_id", "uuid" and an integer "level_id" (optional
//                       integer "status" 1 start, 2 complete, 3 fail, 4 skip)   → {"code":0,"msg":"ok"}
//   POST /ae/event      "data" with "app_id", "uuid" and a non-empty text "event_key"
//   POST /ae/ad         "data" with "app_id", "uuid" and "ad_data": the JSON text of an array of objects
//   GET  /stats         the store's counts (AnalyticsStore::Stats) and "held": the requests the
//                       silent fault holds now, by endpoint (login, event, glevel, ad)
//   GET  /file/privacy/kyx/privacyImg/NAME.png   a PNG of the privacy folder
//   GET  /static/NAME.png                        a PNG of the static folder
//   (NAME: letters, digits, '_' and '-'; any other name, or a missing file, is a 404)
//
// Bad requests (a body over the size limit, another media type, a malformed form, no or a
// repeated "data", text that is not a JSON object, a missing or mistyped field) are answered
// with an HTTP error and {"code":<status>,"msg":<what was wrong>}, counted as rejected, and
// stored nowhere else.
//
// Faults, for tests of the clients: from `faultAfterSeconds` after the start (or from BeginFault
// only, when `faultOnSignal`), for `faultSeconds` (the rest of the run, or until EndFault, when
// none), the POST endpoints answer `faultStatus` (error), 200 with text that is not JSON
// (garbage), or nothing until the fault ends (silent: the request is held, then answered 503); a
// request met by a fault is not stored. /stats and the images always answer. BeginFault and
// EndFault move the fault at once, whatever its timing: a test drives it by the events it sees
// rather than by seconds of the wall clock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Analytics {

enum class Fault { None, Error, Garbage, Silent };

struct ServiceDef {
    std::string bind = "127.0.0.1";
    /// 0 picks a free port.
    int port = 0;
    std::string dataDir;
    /// The folder the privacy images are served from; empty: <dataDir>/privacy.
    std::string privacyDir;
    /// The folder the static pictures are served from; empty: <dataDir>/static.
    std::string staticDir;
    /// The "app_data" object of every successful log-in; none: the answer has no "app_data".
    std::optional<nlohmann::ordered_json> appData;
    /// Room for an ad batch of a full client queue (10 000 records, about 3 MB as a form).
    size_t maxBodyBytes = 4 * 1024 * 1024;
    Fault fault = Fault::None;
    int faultStatus = 500;
    /// How long faults last once they begin; none: the rest of the run.
    std::optional<double> faultSeconds;
    /// Seconds from the start before faults begin.
    double faultAfterSeconds = 0.0;
    /// Faults wait for BeginFault instead of `faultAfterSeconds`.
    bool faultOnSignal = false;
};

class AnalyticsService {
public:
    explicit AnalyticsService(ServiceDef def);
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    /// Opens the database and binds the address; false with the reason otherwise.
    bool Start(std::string& error);
    /// The bound port (after Start).
    int Port() const;
    /// Serves until Stop; returns false when serving failed.
    bool Serve();
    /// Ends Serve from any thread; held silent requests are let go.
    void Stop();
    /// Begins the configured fault now, from any thread, for `faultSeconds` (none: until
    /// EndFault); a fault already on starts over. False, changing nothing, when the kind is None.
    bool BeginFault();
    /// Ends the fault now, from any thread, and lets held silent requests go with their 503; the
    /// timed schedule does not bring it back. False when no fault was on or still to come.
    bool EndFault();

private:
    struct State;
    std::unique_ptr<State> m_State;
};

/// Reads a fault name: "none", "error", "garbage" or "silent".
std::optional<Fault> ParseFault(const std::string& name);
/// The name ParseFault reads.
const char* FaultName(Fault fault);

}  // namespace Analytics
