// Quitting never waits for the score service: a request whose name lookup
// hangs (a resolver that does not answer) is dropped at once when the client
// closes. The lookup of one test-only host name is made to hang here.
#include "platform/event_queue.hpp"
#include "platform/log.hpp"
#include "platform/net/curl_http.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <netdb.h>

namespace {
constexpr const char* kHungHost = "hung-resolver.quenmara.test";
}

// Every other name goes to the system's own lookup.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res)
{
    using Lookup = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && std::strcmp(node, kHungHost) == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        return EAI_AGAIN;
    }
    return real(node, service, hints, res);
}

namespace {

TEST(CurlClientQuit, ClosingNeverWaitsForAHungLookup)
{
    platform::Log log;
    log.setEcho(false);
    platform::EventQueue queue;
    auto client = std::make_unique<platform::CurlHttpClient>(platform::CurlHttpClient::Options{}, &log);
    platform::HttpRequest r;
    r.url = std::string("https://") + kHungHost + "/get/vorlix/currentrank/15000/";
    ASSERT_TRUE(client->send(r, [](const platform::HttpReply&) {}));
    for (int i = 0; i < 20; ++i) {
        client->poll(queue);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(client->inFlight(), 1u);
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(500));
}

} // namespace
