/*
 * Sends GET and POST requests through the game's static helpers to a loopback server and checks
 * what reaches the caller's handlers and the log. The fixture starts the server and then launches
 * the services world; a test sends, collects results in an Outcomes and steps frames until they
 * arrive, since a launched world delivers them during a step and not inside the send call. Several
 * tests step a few frames more, so that an unwanted second delivery would show. The last two tests
 * do without the fixture: one sends before launch, where the failure comes at once, the other
 * talks to the analytics service.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Http/HttpClient.h"
#include "vxAdCompent/Scripts/Tools/VxHttpRequest.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "AnalyticsServer.h"
#include "LocalHttpServer.h"
#include "ServicesWorld.h"

using Vx::HttpRequestCallBack;
using Vx::VxHttpForm;
using Vx::VxUtils;

namespace {

// Every outcome a request reported, in order.
struct Outcomes {
    std::vector<std::string> successes, failures;
    // The handlers capture this, so the Outcomes must stay at one address and outlive every
    // request it was handed to.
    HttpRequestCallBack CallBack() {
        return HttpRequestCallBack([this](const std::string& body) { successes.push_back(body); },
                                   [this](const std::string& error) { failures.push_back(error); });
    }
    // Counts both kinds, so a wait for Count() > 0 ends on either outcome and the checks after it
    // tell which one came.
    size_t Count() const { return successes.size() + failures.size(); }
};

// A launched services world (editor host) and a local server with an echo, an error and a
// stalled route.
struct HttpRequestTest : ::testing::Test {
    explicit HttpRequestTest(ServicesWorldDef def = {}) : world(std::move(def)) {
        server.http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Echoes the decoded field, not the raw body, so text that comes back unchanged has
            // survived encoding and decoding. A form without the field gives a visible marker.
            res.set_content(req.has_param("data") ? req.get_param_value("data") : "<no data>", "text/plain");
        });
        server.http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            // The error has a body of its own, so a test can tell whether the status or the body
            // reaches onFail.
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.http.Get("/hello",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.Stall("/stall");
        server.Start();
        world.Launch();
    }
    // The server outlives the engine, whose client holds its connections open.
    LocalHttpServer server;
    // Members are destroyed in reverse order of declaration, so swapping these two would take the
    // server down first.
    ServicesWorld world;
};

// Has the same routes but a total time-out of 0.4 seconds, so the stalled route fails quickly.
struct HttpRequestTimeoutTest : HttpRequestTest {
    HttpRequestTimeoutTest()
        : HttpRequestTest({.settings = R"({"http_connect_timeout_seconds":1,"http_timeout_seconds":0.4})"}) {}
};

std::string ClosedPortUrl() { return "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/ae/glevel"; }

}  // namespace

TEST_F(HttpRequestTest, APostSendsItsFormAsUtf8AndCallsOnSuccessOnceWithTheBody) {
    Outcomes outcomes;
    VxHttpForm form;
    // The value mixes Chinese text with quotes, & and =. An unescaped & would end the field there,
    // and the echo would return only the part before it.
    form.AddField("data", R"({"event_key":"极速 & 赛车=1"})");
    VxUtils::sendPostRequest(server.Url("/echo"), form, outcomes.CallBack());
    EXPECT_EQ(outcomes.Count(), 0u) << "the outcome arrives in a later frame";
    ASSERT_TRUE(world.StepUntil([&] { return outcomes.Count() > 0; }));
    // A second call in these frames would add an entry and break the exact comparison below.
    world.Step(5);
    EXPECT_EQ(outcomes.successes, (std::vector<std::string>{R"({"event_key":"极速 & 赛车=1"})"}));
    EXPECT_TRUE(outcomes.failures.empty());
    EXPECT_TRUE(world.trace.Logged(R"(PostRequest success result:{"event_key":"极速 & 赛车=1"})"));
    EXPECT_FALSE(world.trace.Logged("PostRequest #url=" + server.Url("/echo"))) << "a POST has no start line";
}

TEST_F(HttpRequestTest, UnreachableAddressesAndErrorStatusesGoToOnFailOnly) {
    Outcomes post, get;
    const std::string closed = ClosedPortUrl();
    VxUtils::sendPostRequest(closed, VxHttpForm{}, post.CallBack());
    VxUtils::sendGetRequest(server.Url("/missing"), get.CallBack());
    // Checked before any step, so the start line has to be written inside the send call itself.
    EXPECT_TRUE(world.trace.Logged("GetRequest #url=" + server.Url("/missing")));
    ASSERT_TRUE(world.StepUntil([&] { return post.Count() && get.Count(); }));
    world.Step(5);

    ASSERT_EQ(post.failures.size(), 1u);
    EXPECT_TRUE(post.successes.empty());
    // The wording of a connection error is the client's own, so the expected line is built from
    // what onFail received. Log and handler must carry the same text.
    EXPECT_TRUE(world.trace.Logged("PostRequest #url=" + closed + " #erro:" + post.failures[0]));
    ASSERT_EQ(get.failures, (std::vector<std::string>{"HTTP 404"})) << "the error body is not passed on";
    EXPECT_TRUE(get.successes.empty());
    EXPECT_TRUE(world.trace.Logged("GetRequest #url=" + server.Url("/missing") + " #erro:HTTP 404"));
}

TEST_F(HttpRequestTest, RequestsWithoutCallbacksOrWithOneHandlerOnlyLogTheRest) {
    Outcomes onlySuccess;
    HttpRequestCallBack successOnly;
    // onFail stays unset, so the 404 below has no handler to call and must still be logged.
    successOnly.onSuccess = [&](const std::string& body) { onlySuccess.successes.push_back(body); };
    VxUtils::sendGetRequest(server.Url("/hello"), std::nullopt);
    VxUtils::sendGetRequest(server.Url("/missing"), successOnly);
    // No handler reports the end of these requests, so the wait watches the client's in-flight
    // count instead.
    ASSERT_TRUE(world.StepUntil([&] { return world.engine->Http().InFlightCount() == 0; }));
    world.Step(2);
    EXPECT_TRUE(world.trace.Logged("GetRequest success result:hello"));
    EXPECT_TRUE(world.trace.Logged("GetRequest #url=" + server.Url("/missing") + " #erro:HTTP 404"));
    EXPECT_TRUE(onlySuccess.successes.empty());
}

TEST_F(HttpRequestTest, RequestsSentInOneFrameEachCallTheirOwnCallbackOnce) {
    Outcomes first, second;
    VxHttpForm a, b;
    a.AddField("data", "first");
    b.AddField("data", "second");
    // Both go to the same address with different data, so swapped callbacks would put "second"
    // into first.
    VxUtils::sendPostRequest(server.Url("/echo"), a, first.CallBack());
    VxUtils::sendPostRequest(server.Url("/echo"), b, second.CallBack());
    ASSERT_TRUE(world.StepUntil([&] { return first.Count() && second.Count(); }));
    world.Step(5);
    EXPECT_EQ(first.successes, (std::vector<std::string>{"first"}));
    EXPECT_EQ(second.successes, (std::vector<std::string>{"second"}));
}

TEST_F(HttpRequestTest, FramesRunOnWhileThePeerIsSilentAndTheLateAnswerStillArrives) {
    Outcomes outcomes;
    VxUtils::sendPostRequest(server.Url("/stall"), VxHttpForm{}, outcomes.CallBack());
    // Ten seconds of game time, far inside the client's own time-outs (10 s to connect, 30 s in all).
    world.Step(600);
    EXPECT_EQ(outcomes.Count(), 0u) << "the peer has not answered";
    // The route answers only after Release(), so a step that waited for the peer would never get
    // here.
    EXPECT_EQ(world.engine->Http().InFlightCount(), 1u);
    server.Release();
    ASSERT_TRUE(world.StepUntil([&] { return outcomes.Count() > 0; })) << "the answer never arrived";
    // The released route answers 503, so the late answer ends in onFail.
    EXPECT_EQ(outcomes.failures, (std::vector<std::string>{"HTTP 503"}));
}

TEST_F(HttpRequestTimeoutTest, AStalledRequestEndsInOnFailAtTheSettingsTimeOut) {
    Outcomes outcomes;
    VxUtils::sendPostRequest(server.Url("/stall"), VxHttpForm{}, outcomes.CallBack());
    // Nothing releases the route in this test, so only the client's time-out can end the request.
    ASSERT_TRUE(world.StepUntil([&] { return outcomes.Count() > 0; })) << "the request never ended";
    ASSERT_EQ(outcomes.failures.size(), 1u);
    // Leaving out the first letter matches both "Timeout" and "timeout".
    EXPECT_NE(outcomes.failures[0].find("imeout"), std::string::npos) << outcomes.failures[0];
}

TEST(HttpRequestBeforeStart, NothingIsSentAndOnFailGetsTheReasonAtOnce) {
    ServicesWorld world;  // not launched: no services object
    Outcomes outcomes;
    VxUtils::sendPostRequest("http://127.0.0.1:9/ae/event", VxHttpForm{}, outcomes.CallBack());
    // No step lies between the send and this check, so onFail must have run inside the call.
    EXPECT_EQ(outcomes.failures, (std::vector<std::string>{"服务组件未启动，请求未发送"}));
    EXPECT_EQ(world.engine->Http().InFlightCount(), 0u);
}

TEST(HttpRequestToTheService, TheServicesLayerLogsInAndReportsToTheAnalyticsServiceThroughAFault) {
    AnalyticsServer service({"--fault", "error"});
    ASSERT_TRUE(service.Running()) << service.Output();
    ServicesWorld world;
    world.Launch();
    auto form = [](const std::string& json) {
        VxHttpForm f;
        f.AddField("data", json);
        return f;
    };
    // The same report is sent during the fault and after it. The start count of 1 at the end tells
    // them apart: 2 would mean the refused one was stored too.
    const std::string level = R"({"level_id":4,"status":1,"time":0,"app_id":"qm_zolvex_20250601","uuid":"u","uid":-1})";
    Outcomes during;
    VxUtils::sendPostRequest(service.BaseUrl() + "ae/glevel", form(level), during.CallBack());
    ASSERT_TRUE(world.StepUntil([&] { return during.Count() > 0; }));
    EXPECT_EQ(during.failures, (std::vector<std::string>{"HTTP 500"}));

    ASSERT_TRUE(service.EndFault()) << service.Output();
    Outcomes after, login;
    VxUtils::sendPostRequest(service.BaseUrl() + "ae/glevel", form(level), after.CallBack());
    VxUtils::sendPostRequest(service.BaseUrl() + "as/login/v2", form(R"({"app_id":"qm_zolvex_20250601","uuid":"u"})"),
                             login.CallBack());
    ASSERT_TRUE(world.StepUntil([&] { return after.Count() && login.Count(); }));
    EXPECT_EQ(after.successes, (std::vector<std::string>{R"({"code":0,"msg":"ok"})"}));
    ASSERT_EQ(login.successes.size(), 1u) << (login.failures.empty() ? "" : login.failures[0]);
    EXPECT_EQ(nlohmann::json::parse(login.successes[0])["data"]["uid"], 1);
    // A separate client reads the statistics, so this check does not pass through the engine.
    httplib::Client client = service.Client();
    auto stats = client.Get("/stats");
    ASSERT_TRUE(stats);
    EXPECT_EQ(nlohmann::json::parse(stats->body)["levels"]["4"]["start"], 1) << "the faulted report was not stored";
}
