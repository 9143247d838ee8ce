/*
 * Runs HTTP requests through one curl multi handle without blocking. `send` checks the address,
 * builds an easy handle and parks it in `transfers_`; the network work happens in `poll`, which
 * must be called repeatedly or no request advances. A finished transfer leaves the map before its
 * reply is posted to the queue, so a handler runs outside `poll` and may call `send` again. A
 * request refused by `send` leaves no entry behind, and its handler is never called.
 */
#include "platform/net/curl_http.hpp"

#include "platform/event_queue.hpp"
#include "platform/log.hpp"
#include "platform/net/url.hpp"

#include <curl/curl.h>

namespace platform {

namespace {
// Where a reply body goes; a body past `max` ends the transfer.
struct Sink {
    std::string body;
    size_t max = 0;
    bool tooLong = false;
};

size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto& sink = *static_cast<Sink*>(user);
    const size_t n = size * count;
    // The limit is checked before appending, so the body never exceeds `max`: with a limit of
    // 65536 and 60000 bytes held, a block of 6000 is dropped whole and the transfer ends.
    if (sink.body.size() + n > sink.max) {
        sink.tooLong = true;
        return 0; // makes curl stop with a write error
    }
    sink.body.append(data, n);
    return n;
}
} // namespace

struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    Handler onDone;
    // curl keeps a pointer to this member while the transfer runs; it stays valid when the owning
    // pointer moves into the map, as the Transfer itself stays put.
    Sink sink;
};

CurlHttpClient::CurlHttpClient(Options options, Log* log) : options_(std::move(options)), log_(log)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient()
{
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& [handle, t] : transfers_) {
        // curl wants an easy handle out of the multi handle before it is cleaned up, and the multi
        // handle is closed last. Handlers still waiting are dropped without a call.
        if (multi) curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    transfers_.clear();
    if (multi) curl_multi_cleanup(multi);
    curl_global_cleanup();
}

bool CurlHttpClient::send(const HttpRequest& request, Handler onDone)
{
    net::UrlParts parts;
    if (!multi_ || !net::parseUrl(request.url, parts)) {
        if (log_) log_->debug("http: not a valid address");
        return false;
    }
    const bool loopback = net::isLoopbackHost(parts.host);
    if (!net::isReachableServiceUrl(request.url, options_.plainHttpOrigin) || (options_.loopbackOnly && !loopback)) {
        if (log_) log_->debug("http: refused an address this build may not reach");
        return false;
    }
    CURL* easy = curl_easy_init();
    if (!easy) return false;

    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->onDone = std::move(onDone);
    t->sink.max = request.maxBodyBytes;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect ends as a failed reply such as "status 302"; following it would reach an address
    // that the check above has not seen.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // Closing never waits for a name lookup still on its way (a hung resolver
    // would hold the game's exit for its whole timeout).
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
    // A loopback address is this machine: no proxy stands between.
    if (loopback) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quenmara");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->sink);
    if (request.method == HttpRequest::Method::PostForm) {
        const std::string body = net::formEncode(request.form);
        // The size goes first because COPYPOSTFIELDS uses it to decide how much to copy; the copy
        // lets `body` end with this block.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return false;
    }
    transfers_[easy] = std::move(t);
    return true;
}

void CurlHttpClient::poll(EventQueue& queue)
{
    if (transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);

        HttpReply reply;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        reply.status = status;
        // Read before the handle is removed, since removal may invalidate `msg`.
        const CURLcode result = msg->data.result;
        // Tested first: curl reports the stopped transfer only as a write error, which would hide
        // the reason.
        if (t->sink.tooLong) {
            reply.error = "the reply is too long";
        } else if (result != CURLE_OK) {
            reply.error = curl_easy_strerror(result);
        } else if (status < 200 || status > 299) {
            reply.error = "status " + std::to_string(status);
        } else {
            reply.ok = true;
        }
        reply.body = reply.ok ? std::move(t->sink.body) : std::string();
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        if (t->onDone) {
            queue.post([handler = std::move(t->onDone), reply = std::move(reply)] { handler(reply); });
        }
    }
}

} // namespace platform
