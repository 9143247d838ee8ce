#pragma once
// HTTP over libcurl's multi interface, driven from the main loop: `poll` (a
// runtime poller) moves every transfer on without waiting and posts finished
// replies to the UI queue. No thread of the game's own and no blocking call.
// https checks certificates and host names; plain http goes only to loopback
// addresses; redirects are not followed; every request has a connect timeout
// and an overall timeout.
#include "platform/net/http.hpp"

#include <map>
#include <memory>
#include <string>

namespace platform {

class Log;

class CurlHttpClient final : public HttpClient {
public:
    struct Options {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 15000;
        // Only loopback addresses (the test backend): nothing leaves the machine.
        bool loopbackOnly = false;
        // The one plain-http origin that may be reached besides loopback
        // addresses: a service configured without encryption (empty: none).
        std::string plainHttpOrigin;
        // Certificate authorities for https (empty: the system's).
        std::string caFile;
    };

    CurlHttpClient(Options options, Log* log);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    bool send(const HttpRequest& request, Handler onDone) override;
    size_t inFlight() const override { return transfers_.size(); }
    // Moves the transfers on and posts the finished ones' replies to `queue`.
    void poll(EventQueue& queue);
    const Options& options() const { return options_; }

private:
    struct Api;
    struct Transfer;

    // Loads libcurl on the first request (and only tries once); false when it can't.
    bool ready();

    Options options_;
    Log* log_;
    std::unique_ptr<Api> api_;
    bool triedLoading_ = false;
    void* multi_ = nullptr; // CURLM*
    std::map<void*, std::unique_ptr<Transfer>> transfers_; // by CURL* handle
};

} // namespace platform
