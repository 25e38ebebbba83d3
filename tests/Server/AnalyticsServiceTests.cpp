/*
 * Runs the analytics service through the AnalyticsServer helper and checks it from outside, over
 * HTTP, in its SQLite database and in its printed output. The helpers build a payload (Common,
 * With), post it as a form (PostData), and read back the counters (Stats) and the stored rows
 * (Query). A test usually posts, checks the answer, then checks that the counters or rows moved by
 * exactly what was accepted. The fault tests switch a failure mode on and off between posts, so
 * their order of calls matters: each expected counter depends on the posts before it.
 */
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "AnalyticsServer.h"
#include "PngFile.h"
#include "RunZolvex.h"
#include "TempDir.h"

using Json = nlohmann::ordered_json;

namespace {

// The common parameters the game appends to every request.
Json Common(const std::string& uuid = "0123456789abcdef0123456789abcdef", int64_t uid = -1) {
    // The uid defaults to -1, which differs from the uid a log-in reply hands out, so a test can
    // tell a stored assigned uid from the one sent. The member order is kept by ordered_json and
    // so reaches the request text.
    return {{"app_id", "qm_zolvex_20250601"},
            {"sdk_version", "2.2.6"},
            {"app_type", 3},
            {"country", "CN"},
            {"uuid", uuid},
            {"uid", uid},
            {"is_aes", false}};
}

// `data` followed by the common parameters `common` has not set itself.
Json With(Json data, const Json& common = Common()) {
    // Fields already in `data` win, which lets a test replace a common parameter with a bad one:
    // With({{"uid", "12"}}) keeps the text "12" and not -1. The fields of `data` stay in front and
    // the missing common ones are appended behind them.
    for (auto& [key, value] : common.items()) {
        if (!data.contains(key)) data[key] = value;
    }
    return data;
}

// POSTs `data` as the game does: one URL-encoded form field "data".
httplib::Result PostData(httplib::Client& client, const std::string& path, const Json& data) {
    // Params makes the client do the URL-encoding and set the form content type. Bodies that must
    // be malformed cannot go through here; the bad-request test posts raw strings instead.
    return client.Post(path.c_str(), httplib::Params{{"data", data.dump()}});
}

// Gives a null Json when the request fails or is not answered with 200, and a discarded one when
// the body does not parse. Looking up a key in the null result yields null, so a comparison with a
// number fails as an ordinary expectation.
Json Stats(httplib::Client& client) {
    auto res = client.Get("/stats");
    if (!res || res->status != 200) return Json();
    return Json::parse(res->body, nullptr, false);
}

// Rows of one query against the service's database, each column as text ("NULL" for null).
std::vector<std::vector<std::string>> Query(const std::string& db, const std::string& sql) {
    // A database that does not open or a statement that does not compile gives no rows, the same
    // as a query that matches nothing. Tests that index several rows or columns therefore assert
    // the row count first.
    std::vector<std::vector<std::string>> rows;
    sqlite3* handle = nullptr;
    // Read-only, so a query can neither create a missing database nor change what the running
    // service has stored.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                // SQLite owns the text and may reuse it at the next step, so it is copied into the
                // row here. A null pointer marks SQL NULL, which then reads the same as a stored
                // text "NULL".
                row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

// Milliseconds since the Unix epoch by the system clock, the unit and clock that the `received_at`
// column is compared with.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Logs in with a, b, a: the third reply must repeat the first uid, and the second must differ from
// it. A second service started without the option shows that `app_data` is left out of the reply
// altogether, not sent empty.
TEST(AnalyticsService, LogInGivesOneUidPerUuidAndTheConfiguredAppData) {
    TempDir files;
    const Json appData = {{"auto_video_interval", 2}, {"auto_video_show_type", "all"}, {"is_show_log_view", true}};
    // Written before the service starts, because its path is handed over on the command line.
    WriteFileBytes(files.File("app_data.json"), appData.dump());
    AnalyticsServer service({"--app-data", files.File("app_data.json")});
    ASSERT_TRUE(service.Running()) << service.Output();
    httplib::Client client = service.Client();

    std::vector<int64_t> uids;
    for (const char* uuid : {"uuid-a", "uuid-b", "uuid-a"}) {
        auto res = PostData(client, "/as/login/v2", Common(uuid));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
        Json reply = Json::parse(res->body, nullptr, false);
        EXPECT_EQ(reply["code"], 0);
        // ordered_json compares objects member by member in order, so this also checks that the
        // service keeps the order of the configured file.
        EXPECT_EQ(reply["app_data"], appData);
        ASSERT_TRUE(reply["data"]["uid"].is_number_integer()) << res->body;
        uids.push_back(reply["data"]["uid"].get<int64_t>());
    }
    EXPECT_NE(uids[0], uids[1]);
    EXPECT_EQ(uids[0], uids[2]) << "the same uuid keeps its uid";
    // Counts log-ins, not users: the repeated uuid makes it 3, not 2.
    EXPECT_EQ(Stats(client)["endpoints"]["login"], 3);
    auto rows = Query(service.DbPath(), "SELECT uuid, uid, app_id FROM reports WHERE endpoint = 'login' ORDER BY id");
    ASSERT_EQ(rows.size(), 3u);
    // The third row must carry the uid from the reply, although the request itself said -1.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"uuid-a", std::to_string(uids[0]), "qm_zolvex_20250601"}));

    AnalyticsServer plain;
    httplib::Client plainClient = plain.Client();
    auto res = PostData(plainClient, "/as/login/v2", Common("uuid-c"));
    ASSERT_TRUE(res);
    EXPECT_FALSE(Json::parse(res->body).contains("app_data")) << "no --app-data, no app_data";
}

TEST(AnalyticsService, ReportsAreStoredAsTheyArrivedAndCountedByEndpointLevelAndEvent) {
    AnalyticsServer service;
    ASSERT_TRUE(service.Running()) << service.Output();
    httplib::Client client = service.Client();
    // Taken before the first post, as the lower bound for `received_at` further down.
    const int64_t before = NowMs();
    // Given its own uuid and uid so that the stored columns can be told from the defaults of
    // Common. It is kept in a variable because its exact text is compared with the stored row.
    const Json start7 = With({{"level_id", 7}, {"status", 1}, {"time", 0}}, Common("u", 5));
    // Three level reports, two events and one ad report. The ad report's `ad_data` is a string
    // holding an array of two objects, so it counts once as a request and twice as ad records.
    const std::vector<std::pair<std::string, Json>> sent = {
        {"/ae/glevel", start7},
        {"/ae/glevel", With({{"level_id", 7}, {"status", 2}, {"time", 0}})},
        {"/ae/glevel", With({{"level_id", 8}, {"status", 1}, {"time", 0}})},
        {"/ae/event", With({{"event_key", "icon_click"}, {"event_type", 2}, {"event_value_type", 0}})},
        {"/ae/event", With({{"event_key", "icon_click"}, {"event_type", 2}, {"event_value", "x"}, {"event_value_type", 2}})},
        {"/ae/ad", With({{"ad_data", R"([{"ad_type":1,"ad_status":2,"time":5},{"ad_type":2,"ad_status":0,"time":6}])"}})},
    };
    for (const auto& [path, data] : sent) {
        auto res = PostData(client, path, data);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path << ": " << res->body;
        EXPECT_EQ(Json::parse(res->body, nullptr, false)["code"], 0) << path;
    }
    const Json stats = Stats(client);
    // The order of the members matters in this comparison, as in the ones below, since
    // ordered_json holds them as a sequence.
    EXPECT_EQ(stats["endpoints"], Json({{"login", 0}, {"event", 2}, {"glevel", 3}, {"ad", 1}}));
    EXPECT_EQ(stats["ad_records"], 2);
    // Status 1 counts as a start and status 2 as a completion. Level 8 was only started, so it has
    // no "complete" member at all, not one of 0.
    EXPECT_EQ(stats["levels"], Json({{"7", {{"start", 1}, {"complete", 1}}}, {"8", {{"start", 1}}}}));
    EXPECT_EQ(stats["events"], Json({{"icon_click", 2}}));
    EXPECT_EQ(stats["rejected"], 0);

    // The lowest id is the first report posted, `start7`.
    auto rows =
        Query(service.DbPath(), "SELECT app_id, uuid, uid, level_id, status, data, received_at FROM reports ORDER BY id LIMIT 1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "qm_zolvex_20250601");
    EXPECT_EQ(rows[0][1], "u");
    EXPECT_EQ(rows[0][2], "5");
    EXPECT_EQ(rows[0][3], "7");
    EXPECT_EQ(rows[0][4], "1");
    // A comparison of text, not of parsed values: parsing and writing the JSON again with sorted
    // keys would fail here.
    EXPECT_EQ(rows[0][5], start7.dump()) << "stored as it arrived";
    EXPECT_GE(std::stoll(rows[0][6]), before);
    EXPECT_LE(std::stoll(rows[0][6]), NowMs());
}

// Each case breaks one rule and expects its HTTP status, the same number as `code` in the JSON
// reply, and a piece of `msg` that names the fault. The size limit is lowered to 2048 bytes so
// that a small body can exceed it.
TEST(AnalyticsService, BadRequestsGetAnErrorNamingTheFaultAndAreStoredNowhere) {
    AnalyticsServer service({"--max-body", "2048"});
    ASSERT_TRUE(service.Running()) << service.Output();
    httplib::Client client = service.Client();
    const std::string form = "application/x-www-form-urlencoded";
    // One raw request and the answer it must get; `fragment` is searched for in the reply's `msg`.
    struct Case {
        std::string path, type, body;
        int status;
        std::string fragment;
    };
    // Encodes a payload by hand into a raw form body, so that sound and broken bodies can share
    // one table.
    auto data = [](const Json& value) { return "data=" + httplib::detail::encode_query_param(value.dump()); };
    // The cases go from the form inwards: a missing or repeated field, a cut-off escape (%7) and
    // one that is not hexadecimal (%zz), text that is not a JSON object, then single fields. The
    // `app_id` case skips With on purpose, because With would add the missing field. The
    // 4096-character key is over the 2048-byte limit even before encoding.
    const std::vector<Case> cases = {
        {"/ae/event", form, "other=1", 400, "no field \"data\""},
        {"/ae/event", form, "data=%7B%7D&data=%7B%7D", 400, "given twice"},
        {"/ae/event", form, "data=%7", 400, "not URL-encoded"},
        {"/ae/event", form, "data=%zz", 400, "not URL-encoded"},
        {"/ae/event", form, "data=not+json", 400, "not the text of a JSON object"},
        {"/ae/event", form, data(Json::array({1, 2})), 400, "not the text of a JSON object"},
        {"/ae/event", "application/json", With({{"event_key", "k"}}).dump(), 415, "application/x-www-form-urlencoded"},
        {"/ae/event", form, data({{"event_key", "k"}, {"uuid", "u"}}), 400, "\"app_id\""},
        {"/ae/event", form, data(With({{"event_key", ""}})), 400, "\"event_key\""},
        {"/ae/event", form, data(With({{"event_key", "k"}, {"uid", "12"}})), 400, "\"uid\" must be an integer"},
        {"/ae/glevel", form, data(With({{"level_id", "7"}})), 400, "\"level_id\""},
        {"/ae/glevel", form, data(With({{"level_id", 7}, {"status", 9}})), 400, "\"status\""},
        {"/ae/ad", form, data(With({{"ad_data", "[1,"}})), 400, "\"ad_data\""},
        {"/ae/ad", form, data(With({{"ad_data", "[1,2]"}})), 400, "other than objects"},
        {"/ae/ad", form, data(With({{"ad_data", Json::array()}})), 400, "\"ad_data\""},
        {"/as/login/v2", form, data(Common("")), 400, "\"uuid\""},
        {"/ae/event", form, data(With({{"event_key", std::string(4096, 'k')}})), 413, "over 2048 bytes"},
        {"/ae/nothing", form, data(Common()), 404, "no such endpoint"},
    };
    for (const Case& c : cases) {
        auto res = client.Post(c.path.c_str(), c.body, c.type.c_str());
        ASSERT_TRUE(res) << c.body;
        EXPECT_EQ(res->status, c.status) << c.path << " " << c.body;
        Json reply = Json::parse(res->body, nullptr, false);
        EXPECT_EQ(reply["code"], c.status) << res->body;
        EXPECT_NE(reply.value("msg", "").find(c.fragment), std::string::npos) << c.body << " → " << res->body;
    }
    const Json stats = Stats(client);
    EXPECT_EQ(stats["endpoints"], Json({{"login", 0}, {"event", 0}, {"glevel", 0}, {"ad", 0}}));
    // Every case counts once, whatever its status, so the 413, 415 and 404 answers are included. A
    // new row in the table needs no change here.
    EXPECT_EQ(stats["rejected"], cases.size());
    // The log-in with an empty uuid is among the cases, and it must not create a user.
    EXPECT_EQ(Query(service.DbPath(), "SELECT COUNT(*) FROM users")[0][0], "0");
    EXPECT_EQ(service.Stop(), 0) << "still serving, and it stops cleanly: " << service.Output();
}

TEST(AnalyticsService, ServesThePrivacyImagesOfItsFolderAndNothingElse) {
    AnalyticsServer service;
    ASSERT_TRUE(service.Running()) << service.Output();
    // Made and filled after the service has started, so the images have to be found at request
    // time, not from a list taken at startup.
    std::filesystem::create_directories(service.DataDir() + "/privacy");
    const std::string png = EncodePng(4, 3);
    WriteFileBytes(service.DataDir() + "/privacy/p_1.png", png);
    WriteFileBytes(service.DataDir() + "/privacy/notes.txt", "x");
    httplib::Client client = service.Client();

    auto res = client.Get("/file/privacy/kyx/privacyImg/p_1.png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(res->body, png);
    // A missing image, an existing file that is not a PNG, and paths that lead to the parent
    // folder, plain or with the dots or slash encoded (%2E is a dot, %2F a slash). All give the
    // same 404.
    for (const char* path : {"/file/privacy/kyx/privacyImg/p_2.png", "/file/privacy/kyx/privacyImg/notes.txt",
                             "/file/privacy/kyx/privacyImg/..%2Fanalytics.db", "/file/privacy/kyx/privacyImg/../analytics.db",
                             "/file/privacy/kyx/privacyImg/%2E%2E%2Fp_1.png"}) {
        auto missing = client.Get(path);
        ASSERT_TRUE(missing) << path;
        EXPECT_EQ(missing->status, 404) << path;
    }
}

TEST(AnalyticsService, ServesTheStaticPicturesOfTheFolderGivenAndNothingElse) {
    TempDir pictures;
    const std::string png = EncodePng(2, 5);
    WriteFileBytes(pictures.File("game_icon.png"), png);
    WriteFileBytes(pictures.File("notes.txt"), "x");
    AnalyticsServer service({"--static-dir", pictures.Path().string()});
    ASSERT_TRUE(service.Running()) << service.Output();
    // A real PNG outside the pictures folder, so a 404 for it cannot be explained by its
    // extension.
    WriteFileBytes(service.DataDir() + "/secret.png", png);
    httplib::Client client = service.Client();

    auto res = client.Get("/static/game_icon.png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(res->body, png);
    // Besides missing files, other types and parent paths, this covers an empty name and a name
    // that is nothing but the extension.
    for (const char* path : {"/static/other.png", "/static/notes.txt", "/static/..%2Fsecret.png", "/static/../secret.png",
                             "/static/%2E%2E%2Fgame_icon.png", "/static/", "/static/.png"}) {
        auto missing = client.Get(path);
        ASSERT_TRUE(missing) << path;
        EXPECT_EQ(missing->status, 404) << path;
    }
}

// Runs each fault kind through one cycle: a report before it (200), one during it, one after it
// (200). The stored count goes 1, 1, 2, because the faulted report is answered but not kept.
TEST(AnalyticsService, SignalledFaultsBeginAndEndOnCueAndStoreNothing) {
    struct Case {
        std::vector<std::string> flags;
        int status;       // the answer during the fault (the silent fault's once it ends)
        bool jsonAnswer;  // whether that answer parses as JSON
    };
    for (const Case& c : std::vector<Case>{{{"--fault", "error", "--fault-status", "503"}, 503, true},
                                           {{"--fault", "garbage"}, 200, false},
                                           {{"--fault", "silent"}, 503, false}}) {
        // The kind is the second flag; it selects the branch below and completes the expected log
        // line, for example "SIGUSR1: the silent fault begins".
        const std::string name = c.flags[1];
        std::vector<std::string> flags = c.flags;
        flags.insert(flags.end(), {"--fault-after", "signal"});
        AnalyticsServer service(flags);
        ASSERT_TRUE(service.Running()) << service.Output();
        httplib::Client client = service.Client();
        const Json level = With({{"level_id", 1}, {"status", 1}, {"time", 0}});
        auto before = PostData(client, "/ae/glevel", level);
        ASSERT_TRUE(before) << name;
        EXPECT_EQ(before->status, 200) << name << ": the fault waits for its signal";

        ASSERT_TRUE(service.BeginFault()) << service.Output();
        std::optional<httplib::Result> during;
        if (name == "silent") {
            // A silent fault holds the request until it ends, so the post blocks and needs its own
            // thread. It also has its own client, leaving the outer one free to read /stats
            // meanwhile.
            std::thread poster([&] {
                httplib::Client own = service.Client();
                during.emplace(PostData(own, "/ae/glevel", level));
            });
            // Ending the fault before the report has arrived would let it through as an ordinary
            // 200, so the test first waits until the service holds it.
            const bool held = service.WaitForHeld("glevel");
            EXPECT_EQ(Stats(client)["endpoints"]["glevel"], 1) << "/stats answers while a request is held";
            // Both results are kept and asserted only after the join. An ASSERT leaves the
            // function at once, and destroying a thread that is still joinable terminates the
            // process.
            const bool ended = service.EndFault();
            poster.join();
            ASSERT_TRUE(held && ended) << service.Output();
            EXPECT_EQ(Stats(client)["held"]["glevel"], 0);
        } else {
            during.emplace(PostData(client, "/ae/glevel", level));
            EXPECT_EQ(Stats(client)["endpoints"]["glevel"], 1) << name << ": /stats answers during faults, nothing stored";
            ASSERT_TRUE(service.EndFault()) << service.Output();
        }
        // Two checks in one: that the optional was filled, and that the Result in it holds a
        // response and not a transport error. The double dereference below relies on both.
        ASSERT_TRUE(during && *during) << name;
        const httplib::Response& answer = **during;
        EXPECT_EQ(answer.status, c.status) << name;
        // Parsing without exceptions gives a discarded value for bad text. The garbage fault is
        // the case where status 200 alone says nothing about the body.
        EXPECT_EQ(!Json::parse(answer.body, nullptr, false).is_discarded(), c.jsonAnswer) << name << ": " << answer.body;

        auto after = PostData(client, "/ae/glevel", level);
        ASSERT_TRUE(after) << name;
        EXPECT_EQ(after->status, 200) << name;
        EXPECT_EQ(Stats(client)["endpoints"]["glevel"], 2) << name << ": only the faulted report is missing";
        EXPECT_FALSE(service.EndFault()) << name << ": no fault is on any more";
        EXPECT_EQ(service.Stop(), 0) << service.Output();
        EXPECT_NE(service.Output().find("SIGUSR1: the " + name + " fault begins"), std::string::npos) << service.Output();
    }
}

// The timed options keep their schedule, and the signals move it whatever it is.
TEST(AnalyticsService, TimedFaultsKeepTheirScheduleAndTheSignalsOverrideIt) {
    const Json level = With({{"level_id", 2}, {"status", 1}, {"time", 0}});
    // Gives -1 when no response came back, which matches no expected HTTP status, so a lost
    // connection shows up as a failed comparison.
    auto status = [&](httplib::Client& client) {
        auto res = PostData(client, "/ae/glevel", level);
        return res ? res->status : -1;
    };
    {
        // From the start for the rest of the run, until SIGUSR2 ends it for good.
        AnalyticsServer service({"--fault", "error"});
        ASSERT_TRUE(service.Running()) << service.Output();
        httplib::Client client = service.Client();
        // 500 is the fault's status when no --fault-status is given; the signalled test asks for
        // 503.
        EXPECT_EQ(status(client), 500);
        ASSERT_TRUE(service.EndFault()) << service.Output();
        EXPECT_EQ(status(client), 200);
        // Asked twice to show that the fault does not come back after it was ended.
        EXPECT_EQ(status(client), 200);
    }
    {
        // Due in an hour; SIGUSR1 begins it now.
        AnalyticsServer service({"--fault", "error", "--fault-after", "3600"});
        ASSERT_TRUE(service.Running()) << service.Output();
        httplib::Client client = service.Client();
        EXPECT_EQ(status(client), 200);
        ASSERT_TRUE(service.BeginFault()) << service.Output();
        EXPECT_EQ(status(client), 500);
        ASSERT_TRUE(service.EndFault()) << service.Output();
        EXPECT_EQ(status(client), 200);
    }
    {
        // A silent fault of a fraction of a second lets its held request go by itself: 503 (or 200
        // when the request came after the fault's end), and the service then takes reports.
        AnalyticsServer service({"--fault", "silent", "--fault-seconds", "0.3"});
        ASSERT_TRUE(service.Running()) << service.Output();
        httplib::Client client = service.Client();
        const int first = status(client);
        EXPECT_TRUE(first == 503 || first == 200) << first;
        // Holds for either first answer: a 503 comes when the fault lets the request go and a 200
        // comes after its end, so by now the fault is over.
        EXPECT_EQ(status(client), 200);
    }
    {
        AnalyticsServer service;
        ASSERT_TRUE(service.Running()) << service.Output();
        EXPECT_FALSE(service.BeginFault()) << "no --fault kind to begin";
        EXPECT_NE(service.Output().find("no fault to begin"), std::string::npos) << service.Output();
        httplib::Client client = service.Client();
        // Being told to begin a fault it does not have must leave the service running and taking
        // reports.
        EXPECT_EQ(status(client), 200);
    }
}

TEST(AnalyticsService, CommandLineMistakesPrintTheUsageAndExitWithStatus2) {
    TempDir dir;
    WriteFileBytes(dir.File("list.json"), "[1]");
    // Asking for help is no mistake: the usage is printed with status 0, not 2.
    ZolvexRun help = RunProgram(ZOLVEX_ANALYTICS_BINARY, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--fault-seconds"), std::string::npos);
    EXPECT_NE(help.output.find("--fault-after signal"), std::string::npos);
    EXPECT_NE(help.output.find("SIGUSR1"), std::string::npos);
    // Starts with a space because it is appended to the other arguments.
    const std::string data = " --data-dir " + dir.Path().string();
    // In order: no port, no data folder, a port above 65535, an unknown fault kind, app data that
    // is an array and not an object, an unknown option, an option without its value, a fault time
    // without a fault, and a fault time that is neither a number nor "signal".
    for (const std::string& args : std::vector<std::string>{
             "--data-dir " + dir.Path().string(), "--port 0", "--port 70000" + data, "--port 0 --fault loud" + data,
             "--port 0 --app-data " + dir.File("list.json") + data, "--port 0 --colour red" + data, "--port 0 --data-dir",
             "--port 0 --fault-after signal" + data, "--port 0 --fault error --fault-after soon" + data}) {
        ZolvexRun run = RunProgram(ZOLVEX_ANALYTICS_BINARY, args);
        EXPECT_EQ(run.status, 2) << args << ": " << run.output;
        EXPECT_NE(run.output.find("usage: zolvex-analytics"), std::string::npos) << args;
    }
}

TEST(AnalyticsService, ALargeAdBatchIsTakenBeforeAndAfterAFault) {
    AnalyticsServer service({"--fault", "error", "--fault-after", "signal"});
    ASSERT_TRUE(service.Running()) << service.Output();
    httplib::Client client = service.Client();
    // A batch of a queue that waited out an outage: far over the 8 KiB a form body may have
    // when the HTTP library reads it itself.
    Json records = Json::array();
    // Each record is at least 53 bytes of JSON, so the thousand come to over 53,000 bytes even
    // before encoding.
    for (int i = 0; i < 1000; ++i) records.push_back({{"ad_type", 1}, {"ad_status", 3}, {"ad_id", "banner"}, {"time", i}});
    // `ad_data` is sent as text, so the array is dumped first and then escaped again as a string
    // inside the payload.
    const Json batch = With({{"ad_data", records.dump()}});
    auto before = PostData(client, "/ae/ad", batch);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->status, 200) << before->body;
    EXPECT_EQ(Stats(client)["ad_records"], 1000);

    ASSERT_TRUE(service.BeginFault()) << service.Output();
    auto during = PostData(client, "/ae/ad", batch);
    // Even while the fault is on, the large post must get a complete answer and not a broken
    // connection.
    ASSERT_TRUE(during);
    EXPECT_EQ(during->status, 500);
    ASSERT_TRUE(service.EndFault()) << service.Output();
    auto after = PostData(client, "/ae/ad", batch);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    EXPECT_EQ(Stats(client)["endpoints"]["ad"], 2);
    // Two accepted batches of 1000; the one refused during the fault adds neither a request nor
    // its records.
    EXPECT_EQ(Stats(client)["ad_records"], 2000);
}
