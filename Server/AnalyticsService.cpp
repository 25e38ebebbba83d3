/*
 * Runs an HTTP server that takes analytics reports as URL-encoded forms, checks them, hands
 * accepted and turned-down ones to a store, and also serves statistics and PNG pictures. A report
 * passes from PostRoute, which reads the body, to Post, which applies the injected fault, decodes
 * and checks the fields, builds the reply and stores the report before answering. Start opens the
 * store, registers the routes and binds the port, so it has to succeed before Serve, which blocks
 * its thread until Stop is called from another one. The request threads and the control calls
 * share the stop flag, the fault's span and the held counts under one mutex.
 */
#include "Server/AnalyticsService.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <httplib.h>

#include "Server/AnalyticsStore.h"

namespace Analytics {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kPrivacyPrefix = "/file/privacy/kyx/privacyImg/";
constexpr const char* kStaticPrefix = "/static/";
// A silent request is let go after this long even when the fault lasts the whole run.
constexpr double kLongestHoldSeconds = 300.0;
constexpr size_t kThreads = 64;

using Clock = std::chrono::steady_clock;

// The cast drops what is finer than a clock tick; fractions such as 0.5 seconds are kept.
Clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Wall-clock time since the Unix epoch, for stored records; the fault timing uses the steady clock
// instead, so setting the system time does not shift it.
int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A request the service turns down: the HTTP status and what was wrong.
struct Rejection {
    // The field checks set only the reason and rely on this default; 413 and 415 are given
    // explicitly where they arise.
    int status = 400;
    std::string reason;
};

// Gives 0 to 15, or -1 for a character that is no hex digit, which the caller has to test before
// combining two digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One name or value of a URL-encoded form; none when a "%" is not followed by two hex digits.
std::optional<std::string> DecodeFormText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: for "%4" the size is 2, so 0 + 2 >= 2 refuses
            // it before text[2] is read.
            if (i + 2 >= text.size()) return std::nullopt;
            int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // For "%4A" this is 4 * 16 + 10 = 74, the letter J. Values from 128 up become single
            // bytes, so a multi-byte UTF-8 character is rebuilt byte by byte.
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own step then passes the "%" itself.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The single "data" field of a URL-encoded body, or why there is none.
std::optional<std::string> DataField(const std::string& body, Rejection& rejection) {
    // Walks the pairs between "&" signs. For "a=1&data=%7B%7D" the first pair is decoded and
    // ignored, and the second yields "{}". Unknown fields are allowed, but their encoding must
    // still be valid, since a bad "%" in them refuses the whole form.
    std::optional<std::string> data;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string_view pair(body.data() + start, end - start);
        // Empty pairs, as in "a=1&&data=x" or after a trailing "&", are skipped.
        if (!pair.empty()) {
            size_t equals = pair.find('=');
            // Without "=" the position is npos, so the whole pair is the name and the value is
            // empty. A bare "data" therefore counts as present with empty text, which Post then
            // refuses as JSON.
            std::optional<std::string> name = DecodeFormText(pair.substr(0, equals));
            std::optional<std::string> value =
                DecodeFormText(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
            if (!name || !value) {
                rejection.reason = "the form is not URL-encoded (a % without two hex digits)";
                return std::nullopt;
            }
            // Compared after decoding, so an escaped spelling such as "d%61ta" also counts as the
            // field and as a duplicate of it.
            if (*name == "data") {
                if (data) {
                    rejection.reason = "the form field \"data\" is given twice";
                    return std::nullopt;
                }
                data = std::move(value);
            }
        }
        // When no "&" was left, end is the body's size, so start goes one past it and the loop
        // ends.
        start = end + 1;
    }
    if (!data) rejection.reason = "the form has no field \"data\"";
    return data;
}

bool IsInteger(const Json& value) { return value.is_number_integer() || value.is_number_unsigned(); }

// The fields every request carries; false with the reason when one is missing or mistyped.
bool CommonFields(const Json& data, Report& report, Rejection& rejection) {
    // The contains test has to come first: on a const JSON object, operator[] with an absent key
    // is undefined behaviour rather than an insertion. The other field checks keep the same order.
    if (!data.contains("app_id") || !data["app_id"].is_string() || data["app_id"].get<std::string>().empty()) {
        rejection.reason = "\"app_id\" must be a non-empty text";
        return false;
    }
    // An empty uuid passes here; the log-in route adds its own check against it.
    if (!data.contains("uuid") || !data["uuid"].is_string()) {
        rejection.reason = "\"uuid\" must be a text";
        return false;
    }
    if (data.contains("uid") && !IsInteger(data["uid"])) {
        rejection.reason = "\"uid\" must be an integer";
        return false;
    }
    // The report is filled in only after each check has passed, so a refused request leaves these
    // fields untouched.
    report.appId = data["app_id"].get<std::string>();
    report.uuid = data["uuid"].get<std::string>();
    if (data.contains("uid")) report.uid = data["uid"].get<int64_t>();
    return true;
}

bool LevelFields(const Json& data, Report& report, Rejection& rejection) {
    if (!data.contains("level_id") || !IsInteger(data["level_id"])) {
        rejection.reason = "\"level_id\" must be an integer";
        return false;
    }
    // The status is optional. The type test precedes get, which would throw for a text value; 0
    // and 5 are refused, and an absent status leaves the report's field as it was.
    if (data.contains("status") &&
        (!IsInteger(data["status"]) || data["status"].get<int64_t>() < 1 || data["status"].get<int64_t>() > 4)) {
        rejection.reason = "\"status\" must be 1, 2, 3 or 4";
        return false;
    }
    report.levelId = data["level_id"].get<int64_t>();
    if (data.contains("status")) report.status = data["status"].get<int64_t>();
    return true;
}

bool EventFields(const Json& data, Report& report, Rejection& rejection) {
    if (!data.contains("event_key") || !data["event_key"].is_string() || data["event_key"].get<std::string>().empty()) {
        rejection.reason = "\"event_key\" must be a non-empty text";
        return false;
    }
    report.eventKey = data["event_key"].get<std::string>();
    return true;
}

bool AdFields(const Json& data, Report& report, Rejection& rejection) {
    if (!data.contains("ad_data") || !data["ad_data"].is_string()) {
        rejection.reason = "\"ad_data\" must be the JSON text of an array";
        return false;
    }
    // The array arrives as text inside the JSON, so it needs a second parse: "[{},{}]" gives two
    // records and "[]" is accepted with none. Passing false turns off exceptions, and broken text
    // comes back as a discarded value.
    Json records = Json::parse(data["ad_data"].get<std::string>(), nullptr, false);
    if (records.is_discarded() || !records.is_array()) {
        rejection.reason = "\"ad_data\" is not the JSON text of an array";
        return false;
    }
    for (const Json& record : records) {
        if (!record.is_object()) {
            rejection.reason = "\"ad_data\" holds something other than objects";
            return false;
        }
    }
    // Only the number of records is noted here; their text stays in the report's data, which Post
    // copies whole.
    report.adRecords = static_cast<int64_t>(records.size());
    return true;
}

void Answer(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

}  // namespace

// The route handlers capture this object's address, so it must stay in one place while the server
// exists; the service keeps it behind a unique_ptr.
struct AnalyticsService::State {
    ServiceDef def;
    AnalyticsStore store;
    httplib::Server http;
    // Stays -1 until Start has tried to bind, and is -1 again if binding fails.
    int port = -1;
    // Guards stopping and the fault's span, and wakes held silent requests when either changes.
    std::mutex holdMutex;
    std::condition_variable holdWake;
    bool stopping = false;
    // The fault is on from faultBegin (none: not begun) to faultEnd (none: no end).
    std::optional<Clock::time_point> faultBegin, faultEnd;
    // Requests the silent fault holds now, by endpoint.
    std::map<std::string, int> held;
    // Atomic because Serve clears it and Stop polls it without holding the mutex.
    std::atomic<bool> serving = false;

    // Sets the fault's span to begin at `begin` and last faultSeconds; holdMutex held.
    void ScheduleFaultLocked(Clock::time_point begin) {
        // Replaces an earlier span entirely. With begin at 5 s and faultSeconds 10 the fault is on
        // from 5 s up to, but not including, 15 s; without faultSeconds the old end is cleared and
        // none is set.
        faultBegin = begin;
        faultEnd.reset();
        if (def.faultSeconds) faultEnd = begin + Seconds(*def.faultSeconds);
    }

    // Seconds the fault still lasts at `now` (0 when none is on; kLongestHoldSeconds when it has
    // no end); holdMutex held.
    double FaultRemainingLocked(Clock::time_point now) const {
        // A span scheduled for later counts as no fault until its beginning is reached.
        if (def.fault == Fault::None || !faultBegin || now < *faultBegin) return 0.0;
        if (!faultEnd) return kLongestHoldSeconds;
        return now < *faultEnd ? std::chrono::duration<double>(*faultEnd - now).count() : 0.0;
    }

    // Holds a silent request until the fault ends, the service stops or kLongestHoldSeconds pass.
    void Hold(std::unique_lock<std::mutex>& lock, Clock::time_point arrived) {
        // Measured from arrival, not from each wake-up. An endless fault reports 300 seconds
        // remaining at every check, so without this fixed limit the loop would never run out.
        const Clock::time_point limit = arrived + Seconds(kLongestHoldSeconds);
        for (;;) {
            const Clock::time_point now = Clock::now();
            // Recomputed after each wake-up, because the span may have been ended or restarted
            // meanwhile and condition variables can wake spuriously. A request arriving 4 s into a
            // 10 s fault first waits 6 s; if the fault is restarted during that time, it goes on
            // waiting for the new end.
            const double remaining = FaultRemainingLocked(now);
            if (stopping || remaining <= 0.0 || now >= limit) return;
            // Waiting releases the mutex, so other requests, the statistics and the calls that end
            // the fault can proceed meanwhile.
            holdWake.wait_until(lock, std::min(limit, now + Seconds(remaining)));
        }
    }

    // Answers a request to `endpoint` by the current fault; false when there is none.
    bool ApplyFault(const std::string& endpoint, httplib::Response& res) {
        std::unique_lock lock(holdMutex);
        const Clock::time_point arrived = Clock::now();
        // False lets the request go on to the normal checks. Otherwise the reply is already filled
        // in and the caller must return without storing or rejecting anything.
        if (FaultRemainingLocked(arrived) <= 0.0) return false;
        switch (def.fault) {
            case Fault::Error:
                Answer(res, def.faultStatus, {{"code", def.faultStatus}, {"msg", "fault injected"}});
                break;
            case Fault::Garbage:
                res.status = 200;
                res.set_content("<html>\x01\x02 not json", "text/html");
                break;
            case Fault::Silent:
                // The count is raised and lowered with the mutex held, while Hold gives it up in
                // between, which is when the statistics can see the request. The entry stays in
                // the map at 0 afterwards.
                ++held[endpoint];
                Hold(lock, arrived);
                --held[endpoint];
                // No body is set, which leads the error handler to recognise this status and leave
                // the request out of the recorded rejections.
                res.status = 503;
                break;
            case Fault::None:
                break;
        }
        return true;
    }

    // Records the refusal in the store and answers with the same reason, so the client's message
    // matches the stored one.
    void Reject(const httplib::Request& req, httplib::Response& res, const Rejection& rejection) {
        store.Reject(NowMilliseconds(), req.path, rejection.reason);
        Answer(res, rejection.status, {{"code", rejection.status}, {"msg", rejection.reason}});
    }

    // The shared path of the four POST endpoints: faults, the form, the JSON object, the common
    // fields, then `fields` of the endpoint; `answer` fills the reply of an accepted request.
    void Post(const std::string& endpoint, const httplib::Request& req, const std::string& body, httplib::Response& res,
              const std::function<bool(const Json&, Report&, Rejection&)>& fields, const std::function<Json(Report&)>& answer) {
        // Comes before the checks, so during a fault even a malformed report gets the fault's
        // reply and is not recorded as rejected.
        if (ApplyFault(endpoint, res)) return;
        Rejection rejection;
        const std::string type = req.get_header_value("Content-Type");
        // Only the start is compared, so a suffix such as "; charset=utf-8" is accepted.
        if (type.rfind("application/x-www-form-urlencoded", 0) != 0) {
            Reject(req, res, {415, "the body must be application/x-www-form-urlencoded, not \"" + type + "\""});
            return;
        }
        std::optional<std::string> text = DataField(body, rejection);
        if (!text) return Reject(req, res, rejection);
        Json data = Json::parse(*text, nullptr, false);
        if (data.is_discarded() || !data.is_object()) return Reject(req, res, {400, "\"data\" is not the text of a JSON object"});
        Report report;
        report.endpoint = endpoint;
        report.receivedAt = NowMilliseconds();
        report.data = *text;
        // The common fields go first, since the endpoint's check may read them from the report, as
        // log-in does with the uuid. An empty function means there are no further fields.
        if (!CommonFields(data, report, rejection) || (fields && !fields(data, report, rejection))) {
            return Reject(req, res, rejection);
        }
        // The reply is built before storing because the callback may complete the report: log-in
        // puts the assigned uid in it. A null reply signals that the callback failed, and the
        // report is then not added.
        Json reply = answer(report);
        if (reply.is_null() || !store.Add(report)) {
            Answer(res, 500, {{"code", 500}, {"msg", "the report could not be stored"}});
            return;
        }
        Answer(res, 200, reply);
    }

    // A PNG of `folder` named by the rest of the path after `prefix`: letters, digits, '_' and
    // '-' before ".png", so no name reaches outside the folder; anything else is a 404 naming `what`.
    void ServePicture(const httplib::Request& req, httplib::Response& res, const std::string& prefix, const fs::path& folder,
                      const char* what) {
        std::string name = req.path.substr(prefix.size());
        // At least one character must stand before the extension, so ".png" alone is refused. For
        // "icon_1.png" the loop checks "icon_1"; "a/b.png" and "a.b.png" fail on the slash and the
        // inner dot.
        bool plain = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        for (char c : name.substr(0, name.size() >= 4 ? name.size() - 4 : 0)) {
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
                plain = false;
        }
        std::ifstream in;
        if (plain) in.open(folder / name, std::ios::binary);
        // A refused name and a file that cannot be opened get the same 404. It carries a body, so
        // the error handler does not record it as a rejection.
        if (!plain || !in) {
            Answer(res, 404, {{"code", 404}, {"msg", std::string("no ") + what + " \"" + name + "\""}});
            return;
        }
        res.status = 200;
        res.set_content(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "image/png");
    }

    // A POST endpoint that reads its body itself: the library's own reading of a form body stops
    // at 8 KiB, far below the ad batches a queue that waited out an outage sends; the body
    // limit (maxBodyBytes) still holds.
    void PostRoute(const std::string& path,
                   std::function<void(const httplib::Request&, const std::string&, httplib::Response&)> handler) {
        http.Post(path,
                  [this, handler](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                      std::string body;
                      bool within = reader([&](const char* data, size_t size) {
                          body.append(data, size);
                          // Returning false makes the library stop reading. The test follows the
                          // append, so a body of exactly maxBodyBytes is accepted and an oversized
                          // one overshoots by at most the current chunk.
                          return body.size() <= def.maxBodyBytes;
                      });
                      if (!within) {
                          Reject(req, res, {413, "the body is over " + std::to_string(def.maxBodyBytes) + " bytes"});
                          return;
                      }
                      handler(req, body, res);
                  });
    }

    void Routes() {
        // Requests held by the silent fault each keep a thread until the fault ends; enough threads
        // that clients retrying meanwhile still leave room for /stats.
        http.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
        http.set_payload_max_length(def.maxBodyBytes);
        http.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& req, httplib::Response& res) {
            // A reply with a body was already written by a handler and stays as it is; without
            // this test a refusal from Reject would be recorded a second time.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            std::string reason = res.status == 413   ? "the body is over " + std::to_string(def.maxBodyBytes) + " bytes"
                                 : res.status == 404 ? "no such endpoint: " + req.path
                                                     : "HTTP " + std::to_string(res.status);
            int status = res.status;
            // A 503 without a body is what the silent fault leaves behind, so it goes out empty
            // and unrecorded.
            if (status != 503) Reject(req, res, {status, reason});
            return httplib::Server::HandlerResponse::Handled;
        }));
        auto ok = [](Report&) { return Json{{"code", 0}, {"msg", "ok"}}; };
        PostRoute("/as/login/v2", [this](const httplib::Request& req, const std::string& body, httplib::Response& res) {
            Post(
                "login", req, body, res,
                [](const Json&, Report& report, Rejection& rejection) {
                    if (!report.uuid.empty()) return true;
                    rejection.reason = "\"uuid\" must not be empty at log-in";
                    return false;
                },
                [this](Report& report) {
                    // The uid kept for this uuid replaces one the client may have sent, so the
                    // stored report and the reply agree.
                    std::optional<int64_t> uid = store.UidFor(report.uuid);
                    if (!uid) return Json();
                    report.uid = uid;
                    Json reply = {{"code", 0}, {"msg", "ok"}, {"data", {{"uid", *uid}}}};
                    if (def.appData) reply["app_data"] = *def.appData;
                    return reply;
                });
        });
        PostRoute("/ae/glevel", [this, ok](const httplib::Request& req, const std::string& body, httplib::Response& res) {
            Post("glevel", req, body, res, LevelFields, ok);
        });
        PostRoute("/ae/event", [this, ok](const httplib::Request& req, const std::string& body, httplib::Response& res) {
            Post("event", req, body, res, EventFields, ok);
        });
        PostRoute("/ae/ad", [this, ok](const httplib::Request& req, const std::string& body, httplib::Response& res) {
            Post("ad", req, body, res, AdFields, ok);
        });
        http.Get("/stats", [this](const httplib::Request&, httplib::Response& res) {
            Json stats = store.Stats();
            // Starting from zeros keeps all four endpoints in the reply even when they have never
            // held a request.
            Json holding = {{"login", 0}, {"event", 0}, {"glevel", 0}, {"ad", 0}};
            std::lock_guard lock(holdMutex);
            for (const auto& [endpoint, count] : held) holding[endpoint] = count;
            stats["held"] = holding;
            Answer(res, 200, stats);
        });
        http.Get(std::string(kPrivacyPrefix) + "(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            ServePicture(req, res, kPrivacyPrefix,
                         def.privacyDir.empty() ? fs::path(def.dataDir) / "privacy" : fs::path(def.privacyDir), "privacy image");
        });
        http.Get(std::string(kStaticPrefix) + "(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            ServePicture(req, res, kStaticPrefix, def.staticDir.empty() ? fs::path(def.dataDir) / "static" : fs::path(def.staticDir),
                         "static picture");
        });
    }
};

AnalyticsService::AnalyticsService(ServiceDef def) : m_State(std::make_unique<State>()) { m_State->def = std::move(def); }

AnalyticsService::~AnalyticsService() { Stop(); }

bool AnalyticsService::Start(std::string& error) {
    State& s = *m_State;
    std::error_code ec;
    fs::create_directories(s.def.dataDir, ec);
    if (ec) {
        error = "cannot make the data folder " + s.def.dataDir + ": " + ec.message();
        return false;
    }
    // Opened before the port is bound, so a store that cannot be opened fails the start without
    // occupying the port.
    if (!s.store.Open((fs::path(s.def.dataDir) / "analytics.db").string(), error)) return false;
    s.Routes();
    // Port 0 asks the system for a free one, and the number it chose is kept for Port(). Both
    // branches give -1 on failure.
    s.port =
        s.def.port == 0 ? s.http.bind_to_any_port(s.def.bind) : (s.http.bind_to_port(s.def.bind, s.def.port) ? s.def.port : -1);
    if (s.port < 0) {
        error = "cannot listen on " + s.def.bind + ":" + std::to_string(s.def.port);
        return false;
    }
    // The delay counts from here, not from Serve. With faultOnSignal nothing is scheduled and the
    // fault waits for BeginFault.
    if (s.def.fault != Fault::None && !s.def.faultOnSignal) {
        std::lock_guard lock(s.holdMutex);
        s.ScheduleFaultLocked(Clock::now() + Seconds(s.def.faultAfterSeconds));
    }
    return true;
}

int AnalyticsService::Port() const { return m_State->port; }

bool AnalyticsService::Serve() {
    {
        std::lock_guard lock(m_State->holdMutex);
        // Testing the stop flag and setting serving under one lock leaves two outcomes: either
        // Stop came first and the loop is never entered, or Stop sees serving and waits for the
        // loop to run. The flag is not set back, so a stopped service cannot serve again.
        if (m_State->stopping) return true;
        m_State->serving = true;
    }
    bool ok = m_State->http.listen_after_bind();
    m_State->serving = false;
    return ok;
}

void AnalyticsService::Stop() {
    {
        std::lock_guard lock(m_State->holdMutex);
        m_State->stopping = true;
    }
    // Held requests must be let go before the server stops: its loop joins the worker threads on
    // the way out, and one still holding a silent request could delay that by up to 300 seconds.
    m_State->holdWake.notify_all();
    // A stop only ends a loop that has started: wait for it (briefly) when Serve was entered.
    for (int i = 0; i < 2000 && m_State->serving && !m_State->http.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_State->http.stop();
}

// Starts the fault now, or restarts it with its full length; false when none is configured. Held
// requests need no wake-up, as the new end is not earlier than the old one and they check again
// when their wait runs out.
bool AnalyticsService::BeginFault() {
    State& s = *m_State;
    if (s.def.fault == Fault::None) return false;
    std::lock_guard lock(s.holdMutex);
    s.ScheduleFaultLocked(Clock::now());
    return true;
}

bool AnalyticsService::EndFault() {
    State& s = *m_State;
    bool pending = false;
    {
        std::lock_guard lock(s.holdMutex);
        const Clock::time_point now = Clock::now();
        // Also true for a span scheduled but not yet begun, which is cancelled too; false once it
        // has run out. It must be worked out before the resets below.
        pending = s.def.fault != Fault::None && s.faultBegin && (!s.faultEnd || now < *s.faultEnd);
        s.faultBegin.reset();
        s.faultEnd.reset();
    }
    s.holdWake.notify_all();
    return pending;
}

namespace {
// One table serves both directions, so a name that FaultName gives is read back by ParseFault as
// the same fault.
constexpr std::pair<Fault, const char*> kFaultNames[] = {
    {Fault::None, "none"}, {Fault::Error, "error"}, {Fault::Garbage, "garbage"}, {Fault::Silent, "silent"}};
}  // namespace

const char* FaultName(Fault fault) {
    for (const auto& [kind, name] : kFaultNames) {
        if (kind == fault) return name;
    }
    return "none";
}

// The match is exact, including case: "none" yields Fault::None, while an unknown name such as
// "Error" yields no value, so callers can tell the two apart.
std::optional<Fault> ParseFault(const std::string& name) {
    for (const auto& [kind, text] : kFaultNames) {
        if (name == text) return kind;
    }
    return std::nullopt;
}

}  // namespace Analytics
