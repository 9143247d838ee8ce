#pragma once
// HTTP as the game uses it: GET and form-encoded POST, answered later. A reply
// never arrives inside `send`: it is handed to the UI thread's queue on a
// later frame. A request that fails in any way (no connection, a timeout, an
// error status, a reply too long) ends in a reply with `ok` false.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class EventQueue;

struct HttpRequest {
    enum class Method { Get, PostForm };
    Method method = Method::Get;
    std::string url;
    // The fields of a PostForm body, sent percent-encoded in this order.
    std::vector<std::pair<std::string, std::string>> form;
    // A longer reply body makes the request fail.
    size_t maxBodyBytes = 64 * 1024;
};

struct HttpReply {
    bool ok = false;  // the exchange completed with a 2xx status
    long status = 0;  // the HTTP status, 0 without one
    std::string body;
    std::string error; // why it failed, for debug lines (never holds the address)
};

class HttpClient {
public:
    using Handler = std::function<void(const HttpReply&)>;
    virtual ~HttpClient() = default;
    // Starts the request. Returns false, and never calls `onDone`, when it
    // cannot be sent (an address the game may not reach, no client).
    virtual bool send(const HttpRequest& request, Handler onDone) = 0;
    // Requests sent and not yet answered.
    virtual size_t inFlight() const = 0;
};

// The test backend's client without a network: keeps every request and
// answers only what the test answers.
class RecordingHttpClient final : public HttpClient {
public:
    bool send(const HttpRequest& request, Handler onDone) override;
    size_t inFlight() const override;

    const std::vector<HttpRequest>& requests() const { return requests_; }
    // Answers request `index` (delivered at the next poll). False when it was
    // never sent or is already answered.
    bool answer(size_t index, HttpReply reply);
    void setRefuseAll(bool on) { refuse_ = on; }
    void poll(EventQueue& queue);

private:
    std::vector<HttpRequest> requests_;
    std::vector<Handler> handlers_;
    std::vector<std::pair<Handler, HttpReply>> ready_;
    bool refuse_ = false;
};

} // namespace platform
