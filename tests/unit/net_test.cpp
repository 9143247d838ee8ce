// Addresses and HTTP: encoding, origins and which addresses may be reached;
// the libcurl client against a server on 127.0.0.1 (never any other address);
// the web views' origin rule.
#include "tools/scenario/loopback_server.hpp"

#include "platform/desktop/desktop_web_view.hpp"
#include "platform/event_queue.hpp"
#include "platform/log.hpp"
#include "platform/net/curl_http.hpp"
#include "platform/net/url.hpp"
#include "platform/standin/services.hpp"
#include "platform/standin/web_view.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

namespace net = platform::net;

// Only letters, digits and - . _ ~ pass through unescaped. Other characters are escaped byte by
// byte, so é, two bytes in UTF-8, becomes %C3%A9.
TEST(Url, PercentEncodingAndForms)
{
    EXPECT_EQ(net::percentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(net::percentEncode("a b&c=d/{\"é\"}"), "a%20b%26c%3Dd%2F%7B%22%C3%A9%22%7D");
    // Decoding leaves a plus sign alone unless the second argument asks for form rules, and an
    // escape cut short, like the final %2, is kept as text.
    EXPECT_EQ(net::percentDecode("a%20b+c%2"), "a b+c%2");
    EXPECT_EQ(net::percentDecode("a+b", true), "a b");
    // Names and values are escaped before they are joined, so the & inside 1&2 cannot be taken for
    // a separator. Spaces become %20, not a plus sign.
    EXPECT_EQ(net::formEncode({{"userData", "{\"levelNumber\": 3}"}, {"x y", "1&2"}}),
              "userData=%7B%22levelNumber%22%3A%203%7D&x%20y=1%262");
}

// An origin is the scheme, the lower-case host and the port, with https's default 443 dropped. An
// empty origin means the address was not accepted at all: user info, another scheme, no scheme, no
// host, or a port above 65535. A valid origin may still be unreachable, since plain http is
// limited to this machine. The loopback test has to look at the whole host, because
// 127.0.0.1.evil.example only begins like a loopback address.
TEST(Url, OriginsAndReachableAddresses)
{
    struct Case {
        const char* url;
        const char* origin;
        bool reachable;
    };
    const Case cases[] = {
        {"https://Scores.Example/get/x", "https://scores.example", true},
        {"https://scores.example:443/", "https://scores.example", true},
        {"https://scores.example:8443", "https://scores.example:8443", true},
        {"http://scores.example/get", "http://scores.example", false},
        {"http://127.0.0.1:8080/get", "http://127.0.0.1:8080", true},
        {"http://127.1.2.3/", "http://127.1.2.3", true},
        {"http://localhost:9/", "http://localhost:9", true},
        {"http://[::1]:9/", "http://[::1]:9", true},
        {"http://127.0.0.1.evil.example/", "http://127.0.0.1.evil.example", false},
        {"http://10.0.0.1/", "http://10.0.0.1", false},
        {"https://user:pw@scores.example/", "", false},
        {"ftp://scores.example/", "", false},
        {"scores.example/get", "", false},
        {"https://:443/", "", false},
        {"https://scores.example:99999/", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(net::originOf(c.url), c.origin) << c.url;
        EXPECT_EQ(net::isReachableServiceUrl(c.url), c.reachable) << c.url;
    }
    // A plain-http service set explicitly: that origin only.
    const std::string plain = "http://scores.example:8080";
    // The port is part of the comparison: without :8080 the same host is refused. Setting a plain
    // origin adds to the https rule and does not replace it.
    EXPECT_TRUE(net::isReachableServiceUrl("http://scores.example:8080/get/x", plain));
    EXPECT_FALSE(net::isReachableServiceUrl("http://scores.example/get/x", plain));
    EXPECT_FALSE(net::isReachableServiceUrl("http://other.example:8080/get/x", plain));
    EXPECT_TRUE(net::isReachableServiceUrl("https://other.example/", plain));
}

platform::Log quietLog()
{
    platform::Log l;
    l.setEcho(false);
    return l;
}

// --- the client --------------------------------------------------------------------

class CurlClientTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its server.
    void SetUp() override { ASSERT_TRUE(server.start()); }
    // The client gets a pointer to the fixture's log, which outlives a client local to a test
    // body. Clients are held to loopback unless a test asks otherwise.
    platform::CurlHttpClient client(long totalMs = 3000, bool loopbackOnly = true)
    {
        platform::CurlHttpClient::Options o;
        o.totalTimeoutMs = totalMs;
        o.connectTimeoutMs = 1000;
        o.loopbackOnly = loopbackOnly;
        return platform::CurlHttpClient(o, &log);
    }
    // Sends and waits (real time) for the reply to be delivered through the queue.
    std::optional<platform::HttpReply> exchange(platform::CurlHttpClient& c, platform::HttpRequest r)
    {
        std::optional<platform::HttpReply> got;
        // A refused request gives an empty result here, so the ASSERT_TRUE(reply) in the tests
        // also proves that send accepted the address.
        if (!c.send(r, [&got](const platform::HttpReply& reply) { got = reply; })) return std::nullopt;
        // Draining straight after send would deliver a reply that send itself had queued, so the
        // check below catches that as well as a direct call.
        queue.drain();
        EXPECT_FALSE(got) << "a reply inside send";
        // The five seconds keep a request that never finishes from hanging the run. They exceed
        // the longest client timeout used here, 3000 ms.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (c.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
            c.poll(queue);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // poll only puts the finished reply on the queue. The handler runs inside drain, so
        // callers choose the moment at which it can change their state.
        EXPECT_FALSE(got) << "a reply before the queue was drained";
        queue.drain();
        return got;
    }
    platform::HttpRequest get(const std::string& path)
    {
        platform::HttpRequest r;
        r.url = server.base() + path;
        return r;
    }

    scenario::LoopbackScoreServer server;
    platform::Log log = quietLog();
    platform::EventQueue queue;
};

TEST_F(CurlClientTest, AFormPostArrivesDecoded)
{
    auto c = client();
    platform::HttpRequest r;
    r.method = platform::HttpRequest::Method::PostForm;
    r.url = server.base() + "/post/vorlix/score/";
    // The last value contains the characters with a meaning in a form body: &, =, space and plus.
    // It arrives whole only if client and server agree on the escaping.
    r.form = {{"status", "postScore"}, {"userData", "{\"levelNumber\": 9}"}, {"odd", "a&b=c d+e"}};
    auto reply = exchange(c, r);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok);
    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.fields.at("userData"), "{\"levelNumber\": 9}");
    EXPECT_EQ(seen.fields.at("odd"), "a&b=c d+e");
}

TEST_F(CurlClientTest, FailuresAreRepliesThatAreNotOk)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        int delayMs;
        size_t maxBody;
    };
    const Case cases[] = {
        {"a good reply", 200, "7", 0, 1024},
        {"an error status", 503, "7", 0, 1024},
        {"a redirect is not followed", 302, "", 0, 1024},
        {"a body too long", 200, std::string(5000, 'x'), 0, 1024},
        {"a timeout", 200, "7", 800, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setRankReply(c.status, c.body, std::chrono::milliseconds(c.delayMs));
        // The 300 ms total limit lies well under the 800 ms delay of the timeout case, while the
        // other replies come without delay. Each case gets a new client, so no failure carries
        // over into the next.
        auto cl = client(300);
        auto r = get("/get/vorlix/currentrank/1/");
        r.maxBodyBytes = c.maxBody;
        auto reply = exchange(cl, r);
        ASSERT_TRUE(reply);
        // One failed condition is enough: 5000 bytes against a limit of 1024 make the reply bad
        // although its status is 200.
        const bool good = c.status == 200 && c.delayMs == 0 && c.body.size() <= c.maxBody;
        EXPECT_EQ(reply->ok, good);
        // A failed reply carries no body, even where the server sent one, as with the 7 of the 503
        // case. Callers cannot mistake an error page for a rank.
        EXPECT_EQ(reply->body, good ? c.body : "");
        if (!good) {
            EXPECT_FALSE(reply->error.empty());
        }
    }
}

TEST_F(CurlClientTest, NoServerThereIsAFailedReply)
{
    auto c = client();
    platform::HttpRequest r;
    // The address is loopback and so passes the client's own check. With nothing listening on port
    // 1 the connection fails later and is reported as a reply, not as a refused send.
    r.url = "http://127.0.0.1:1/get/vorlix/currentrank/1/";
    auto reply = exchange(c, r);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
}

// Addresses the client refuses are never sent: nothing leaves the machine.
TEST_F(CurlClientTest, RefusedAddressesAreNotSent)
{
    // The two clients separate two rules. The https address is well formed and fails only the
    // loopback limit, while the second client, free of that limit, still refuses plain http to
    // other hosts and refuses ftp even on 127.0.0.1.
    auto loopbackOnly = client();
    auto anyHost = client(3000, false);
    int calls = 0;
    auto count = [&calls](const platform::HttpReply&) { ++calls; };
    platform::HttpRequest r;
    for (const char* url : {"https://scores.example/", "http://10.1.2.3/", "not an address"}) {
        r.url = url;
        EXPECT_FALSE(loopbackOnly.send(r, count)) << url;
    }
    for (const char* url : {"http://scores.example/", "http://192.168.1.1/", "ftp://127.0.0.1/"}) {
        r.url = url;
        EXPECT_FALSE(anyHost.send(r, count)) << url;
    }
    EXPECT_EQ(loopbackOnly.inFlight() + anyHost.inFlight(), 0u);
    // A refusal is told by send's return value alone; the handler is not called for it.
    EXPECT_EQ(calls, 0);
}

// A plain-http score service set explicitly is reached; no other plain address.
TEST_F(CurlClientTest, AnExplicitPlainHttpServiceIsReached)
{
    platform::CurlHttpClient::Options o;
    // Names under .invalid are reserved and never resolve, so the accepted request cannot reach a
    // real server. The test looks only at whether send accepts the address and waits for no reply.
    o.plainHttpOrigin = "http://scores.invalid";
    platform::CurlHttpClient c(o, &log);
    platform::HttpRequest r;
    r.url = "http://scores.invalid/get/vorlix/currentrank/1/";
    EXPECT_TRUE(c.send(r, [](const platform::HttpReply&) {}));
    r.url = "http://elsewhere.invalid/get/vorlix/currentrank/1/";
    EXPECT_FALSE(c.send(r, [](const platform::HttpReply&) {}));
}

// --- web views ----------------------------------------------------------------------

TEST(WebView, OnlyThePageOfItsOrigin)
{
    platform::RecordingWebView web;
    const platform::Rect vp{40, 70, 400, 640};
    EXPECT_FALSE(web.open("https://elsewhere.example/x", vp, "https://scores.example"));
    // A matching origin is not enough: the page must also be on https here.
    EXPECT_FALSE(web.open("http://scores.example/x", vp, "http://scores.example"));
    EXPECT_FALSE(web.isOpen());
    EXPECT_TRUE(web.open("https://scores.example/get/a", vp, "https://scores.example"));
    EXPECT_TRUE(web.isOpen());
    web.close();
    // Closing a view that is already closed does nothing, so the count stays at 1.
    web.close();
    EXPECT_EQ(web.closeCount(), 1);

    // The desktop's refuses the same, before anything is shown.
    platform::Log log;
    log.setEcho(false);
    platform::RecordingUrlOpener browser;
    // The URL opener stands in for the real browser and keeps what it is asked to open, so the
    // empty list below shows that the refusal came before any hand-over.
    platform::DesktopWebView desktop(browser, log, [](platform::Rect) { return std::nullopt; });
    EXPECT_FALSE(desktop.open("https://elsewhere.example/x", vp, "https://scores.example"));
    EXPECT_FALSE(desktop.isOpen());
    EXPECT_TRUE(browser.requests().empty());
}

} // namespace
