/*
 * Sends requests from an HttpClient to a web server running in the same process and checks body,
 * status and error text. The fixture starts the server with its routes in place. A test then sends
 * requests and calls Update in a loop until they end, because a request completes in an Update and
 * not in Send. The form encoding cases at the end compare strings and use neither server nor
 * client.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Http/HttpClient.h"

#include "AwaitOutside.h"
#include "LocalHttpServer.h"

using Platform::HttpClient;
using Platform::HttpMethod;
using Platform::WebRequest;
using Platform::WebRequestDef;

namespace {

// Updates the client as the frame loop does until `done` holds; false when the steps ran out
// first (AwaitOutside).
bool UpdateUntil(HttpClient& client, const std::function<bool()>& done) {
    return AwaitOutside(done, [&] { client.Update(); });
}

// Updates the client until every request has ended.
void UpdateUntilDone(HttpClient& client, const std::vector<std::shared_ptr<WebRequest>>& requests) {
    // EXPECT rather than ASSERT: after a request that never ends, the caller still goes on and
    // reports what state each one is in.
    EXPECT_TRUE(UpdateUntil(client, [&] {
        for (const auto& r : requests) {
            if (!r->isDone()) return false;
        }
        return true;
    })) << "a request never ended";
}

struct HttpClientTest : ::testing::Test {
    // Routes are registered before Start, so no request can arrive ahead of its handler.
    HttpClientTest() {
        server.http.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("你好", "text/plain"); });
        server.http.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server detail", "text/plain");
        });
        server.http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Stall("/stall");
        server.Start();
    }
    // Declared before the client: members are destroyed in reverse order, so the client goes while
    // the server still exists.
    LocalHttpServer server;
    HttpClient client;
};

}  // namespace

TEST_F(HttpClientTest, AnswersEndInTheUpdateThatSeesThemWithBodyStatusAndError) {
    auto ok = client.Send({.url = server.Url("/text")});
    auto broken = client.Send({.url = server.Url("/broken")});
    auto posted = client.Send({.method = HttpMethod::Post, .url = server.Url("/echo"), .body = "a=1&b=%E6%9E%81"});
    EXPECT_FALSE(ok->isDone()) << "nothing completes inside Send";
    EXPECT_EQ(client.InFlightCount(), 3u);
    UpdateUntilDone(client, {ok, broken, posted});

    EXPECT_TRUE(ok->isDone());
    EXPECT_EQ(ok->error(), "");
    EXPECT_EQ(ok->responseCode(), 200);
    EXPECT_EQ(ok->text(), "你好");

    EXPECT_TRUE(broken->isDone());
    EXPECT_EQ(broken->error(), "HTTP 500") << "an error status is a failure";
    EXPECT_EQ(broken->responseCode(), 500);

    EXPECT_EQ(posted->error(), "");
    // The test sets no content type, so the form type echoed here was added by the client. The
    // body arrives as given: its percent signs are not encoded a second time.
    EXPECT_EQ(posted->text(), "application/x-www-form-urlencoded; charset=UTF-8|a=1&b=%E6%9E%81");
    EXPECT_EQ(client.InFlightCount(), 0u);
}

TEST_F(HttpClientTest, TransportFailuresAndRefusedUrlsEndWithAReason) {
    auto refused = client.Send({.url = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/x"});
    auto file = client.Send({.url = "file:///etc/passwd"});
    auto empty = client.Send({.url = ""});
    UpdateUntilDone(client, {refused, file, empty});
    EXPECT_NE(refused->error().find("connect"), std::string::npos) << refused->error();
    // 0 because no HTTP answer ever arrived to give a status.
    EXPECT_EQ(refused->responseCode(), 0);
    EXPECT_EQ(file->error(), "unsupported URL scheme (only http and https)");
    EXPECT_EQ(file->text(), "") << "nothing is read from the file";
    EXPECT_EQ(empty->error(), "empty URL");
}

TEST_F(HttpClientTest, AStalledPeerEndsAtTheTotalTimeOutWhileUpdatesKeepReturning) {
    // A peer that holds the request says nothing for as long as the test likes: each update
    // returns with the transfer still running.
    auto held = client.Send({.url = server.Url("/stall"), .timeoutSeconds = 600});
    // Without this wait the updates below could all run before the request is connected and would
    // prove nothing about a silent peer.
    ASSERT_TRUE(UpdateUntil(client, [&] { return server.Held() == 1; })) << "the request never reached the server";
    for (int i = 0; i < 50; ++i) client.Update();
    EXPECT_FALSE(held->isDone()) << "each update returned while the peer said nothing";
    EXPECT_EQ(client.InFlightCount(), 1u);

    // Shares the client with the held request, whose limit is 600 seconds: a time-out must end its
    // own transfer and leave the other running.
    auto stalled = client.Send({.url = server.Url("/stall"), .timeoutSeconds = 0.3});
    UpdateUntilDone(client, {stalled});
    ASSERT_TRUE(stalled->isDone());
    // The first letter is left out so that both "Timeout" and "timeout" match.
    EXPECT_NE(stalled->error().find("imeout"), std::string::npos) << stalled->error();
    EXPECT_FALSE(held->isDone());
}

// A space becomes "+", so a literal "+" has to become "%2B" to stay distinct. A character outside
// ASCII is encoded byte by byte: 极 is three UTF-8 bytes and gives %E6%9E%81.
TEST(HttpForm, FieldsArePercentEncodedFromUtf8InOrder) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> fields;
        std::string body;
    };
    for (const Case& c : std::vector<Case>{
             {{{"data", R"({"uuid":"a b","n":1})"}}, "data=%7B%22uuid%22%3A%22a+b%22%2C%22n%22%3A1%7D"},
             {{{"k", "极"}, {"e&q", "=+%"}}, "k=%E6%9E%81&e%26q=%3D%2B%25"},
             {{{"safe", "Az09-_.*"}, {"empty", ""}}, "safe=Az09-_.*&empty="},
         }) {
        EXPECT_EQ(HttpClient::EncodeForm(c.fields), c.body);
    }
}
