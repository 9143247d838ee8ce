/*
 * Sends HTTP requests through libcurl without blocking the main loop. A request is checked against
 * the address rules, set up as a curl easy handle and added to one shared multi handle; repeated
 * polls then move the transfers on until each ends in a reply posted to the event queue. The first
 * request that passes the address check loads the library, so every curl call goes through the
 * table of function pointers filled at that moment. A transfer stays in the map from a successful
 * send until a poll collects it or the client is destroyed.
 */
#include "platform/net/curl_http.hpp"

#include "platform/event_queue.hpp"
#include "platform/log.hpp"
#include "platform/net/url.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

namespace platform {

namespace {
// Where a reply body goes; a body past `max` ends the transfer.
struct Sink {
    std::string body;
    size_t max = 0;
    bool tooLong = false;
};

// Body callback for libcurl, which treats any return value other than the size offered as a
// failure. The check comes before the append, so a body never grows past the limit: with max 65536
// and 65000 bytes held, a piece of 1000 is refused whole. A body of exactly max bytes passes.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto& sink = *static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink.body.size() + n > sink.max) {
        sink.tooLong = true;
        return 0; // makes curl stop with a write error
    }
    sink.body.append(data, n);
    return n;
}
} // namespace

// libcurl's calls the client makes, found in the library loaded when the
// first request is sent: binding libcurl and the thirty libraries it brings
// would cost the game's start about a tenth of a second's frames. The library
// stays loaded until the process ends (its TLS library may not be unloaded).
struct CurlHttpClient::Api {
    // The types come from curl's header inside decltype, which doesn't evaluate the name, so these
    // fields create no link-time need for libcurl.
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAdd = nullptr;
    decltype(&curl_multi_remove_handle) multiRemove = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;

    // The calls from the loaded library; empty when it or one of them is missing.
    static std::unique_ptr<Api> load(std::string& why)
    {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            why = "libcurl cannot be loaded";
            return nullptr;
        }
        auto api = std::make_unique<Api>();
        bool complete = true;
        // A missing name leaves its pointer null and clears the flag for good; the check after the
        // last lookup then rejects the whole table, so callers needn't test single pointers.
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            complete = complete && fn != nullptr;
        };
        find(api->globalInit, "curl_global_init");
        find(api->globalCleanup, "curl_global_cleanup");
        find(api->multiInit, "curl_multi_init");
        find(api->multiCleanup, "curl_multi_cleanup");
        find(api->multiAdd, "curl_multi_add_handle");
        find(api->multiRemove, "curl_multi_remove_handle");
        find(api->multiPerform, "curl_multi_perform");
        find(api->multiInfoRead, "curl_multi_info_read");
        find(api->easyInit, "curl_easy_init");
        find(api->easyCleanup, "curl_easy_cleanup");
        find(api->setopt, "curl_easy_setopt");
        find(api->getinfo, "curl_easy_getinfo");
        find(api->strerror, "curl_easy_strerror");
        if (!complete) {
            why = "libcurl lacks a call the game makes";
            return nullptr;
        }
        return api;
    }
};

// State of one request. libcurl holds the address of the sink while the transfer runs, so the
// object must stay where it is; the map owns it through a pointer for that reason.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    Handler onDone;
    Sink sink;
};

CurlHttpClient::CurlHttpClient(Options options, Log* log) : options_(std::move(options)), log_(log) {}

// Teardown runs from the inside out: easy handles leave the multi handle before they are freed,
// then the multi handle goes, then curl's global state. Handlers of unfinished requests are
// dropped without being called.
CurlHttpClient::~CurlHttpClient()
{
    if (!api_) return;
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& [handle, t] : transfers_) {
        if (multi) api_->multiRemove(multi, t->easy);
        api_->easyCleanup(t->easy);
    }
    transfers_.clear();
    if (multi) api_->multiCleanup(multi);
    api_->globalCleanup();
}

bool CurlHttpClient::ready()
{
    // When the library loaded but no multi handle could be made, this stays false on later calls
    // without another attempt.
    if (api_) return multi_ != nullptr;
    if (triedLoading_) return false;
    triedLoading_ = true;
    std::string why;
    api_ = Api::load(why);
    if (!api_) {
        if (log_) log_->debug("http: " + why + "; no request can be sent");
        return false;
    }
    api_->globalInit(CURL_GLOBAL_DEFAULT);
    multi_ = api_->multiInit();
    return multi_ != nullptr;
}

bool CurlHttpClient::send(const HttpRequest& request, Handler onDone)
{
    net::UrlParts parts;
    if (!net::parseUrl(request.url, parts)) {
        if (log_) log_->debug("http: not a valid address");
        return false;
    }
    const bool loopback = net::isLoopbackHost(parts.host);
    if (!net::isReachableServiceUrl(request.url, options_.plainHttpOrigin) || (options_.loopbackOnly && !loopback)) {
        if (log_) log_->debug("http: refused an address this build may not reach");
        return false;
    }
    if (!ready()) return false;
    CURL* easy = api_->easyInit();
    if (!easy) return false;

    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->onDone = std::move(onDone);
    t->sink.max = request.maxBodyBytes;

    // curl copies string options, so the request may go away once send returns. setopt is variadic
    // and reads its numbers as long, hence the L suffixes and the cast further down.
    api_->setopt(easy, CURLOPT_URL, request.url.c_str());
    api_->setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    api_->setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    api_->setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // Closing never waits for a name lookup still on its way (a hung resolver
    // would hold the game's exit for its whole timeout).
    api_->setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    api_->setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    api_->setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    api_->setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    api_->setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) api_->setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
    // A loopback address is this machine: no proxy stands between.
    if (loopback) api_->setopt(easy, CURLOPT_NOPROXY, "*");
    api_->setopt(easy, CURLOPT_USERAGENT, "Quenmara");
    api_->setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    api_->setopt(easy, CURLOPT_WRITEDATA, &t->sink);
    if (request.method == HttpRequest::Method::PostForm) {
        const std::string body = net::formEncode(request.form);
        // The size must be set before COPYPOSTFIELDS, which copies the body at once and would
        // otherwise measure it up to the first zero byte.
        api_->setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        api_->setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    } else {
        api_->setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    if (api_->multiAdd(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        api_->easyCleanup(easy);
        return false;
    }
    // Moving the pointer leaves the Transfer at the same address, so the sink given to curl above
    // stays valid.
    transfers_[easy] = std::move(t);
    return true;
}

void CurlHttpClient::poll(EventQueue& queue)
{
    if (transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    api_->multiPerform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = api_->multiInfoRead(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);

        HttpReply reply;
        long status = 0;
        api_->getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        reply.status = status;
        // Copied out now because the message belongs to the multi handle and doesn't survive
        // multiRemove.
        const CURLcode result = msg->data.result;
        // Tested first, since curl reports the aborted body as a plain write error, which would
        // hide the real reason.
        if (t->sink.tooLong) {
            reply.error = "the reply is too long";
        } else if (result != CURLE_OK) {
            reply.error = api_->strerror(result);
        } else if (status < 200 || status > 299) {
            // A redirect lands here too: it isn't followed, so a 302 becomes a failed reply with
            // "status 302".
            reply.error = "status " + std::to_string(status);
        } else {
            reply.ok = true;
        }
        reply.body = reply.ok ? std::move(t->sink.body) : std::string();
        api_->multiRemove(multi, easy);
        api_->easyCleanup(easy);
        if (t->onDone) {
            // The closure owns the handler and the reply, because the Transfer is destroyed at the
            // end of this pass.
            queue.post([handler = std::move(t->onDone), reply = std::move(reply)] { handler(reply); });
        }
    }
}

} // namespace platform
