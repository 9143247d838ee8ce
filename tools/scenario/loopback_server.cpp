/*
 * Runs an HTTP server on its own thread that gives fixed answers on two routes and a settable one
 * on the rank route. Handlers run on the server's threads while the owner calls from another, so
 * the request log, the rank reply and the stop flag share one mutex. start() must come before
 * base(), because the port is known only after binding.
 */
#include "tools/scenario/loopback_server.hpp"

#include <httplib.h>

namespace scenario {

LoopbackScoreServer::LoopbackScoreServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackScoreServer::~LoopbackScoreServer()
{
    // A reply still held back is dropped: the owner's exit never waits for it.
    {
        // Set under the mutex, so a handler that has just tested the flag and is about to sleep
        // cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackScoreServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackScoreServer::record(Request r)
{
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(r));
}

std::vector<LoopbackScoreServer::Request> LoopbackScoreServer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t LoopbackScoreServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

void LoopbackScoreServer::setRankReply(int status, std::string body, std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(mutex_);
    rankStatus_ = status;
    rankBody_ = std::move(body);
    rankDelay_ = delay;
}

bool LoopbackScoreServer::start()
{
    // A second call keeps the running server and its port.
    if (port_ != 0) return true;
    auto& s = *server_;
    auto read = [this](const httplib::Request& req) {
        Request r;
        r.method = req.method;
        r.path = req.target.empty() ? req.path : req.target;
        r.body = req.body;
        // A field name sent twice keeps its last value.
        for (const auto& [k, v] : req.params) r.fields[k] = v;
        record(std::move(r));
    };
    // Replies of the routes carry this mark, so the error handler (which also
    // sees their error statuses) records only requests no route took.
    static constexpr const char* kTaken = "X-Loopback-Route";
    s.Get(R"(/get/vorlix/currentrank/.*)", [this, read](const httplib::Request& req, httplib::Response& res) {
        read(req);
        int status;
        std::string body;
        std::chrono::milliseconds delay;
        {
            // Copied out so the lock is free during the delay; a setRankReply() meanwhile changes
            // only later replies.
            std::lock_guard<std::mutex> lock(mutex_);
            status = rankStatus_;
            body = rankBody_;
            delay = rankDelay_;
        }
        if (delay.count() > 0) {
            std::unique_lock<std::mutex> lock(mutex_);
            // True only when stopping; after the full delay it yields false and the reply goes
            // out. Waiting releases the mutex, so other requests are still recorded.
            if (wake_.wait_for(lock, delay, [this] { return stopping_; })) {
                res.status = 503;
                return;
            }
        }
        res.status = status;
        res.set_header(kTaken, "1");
        res.set_content(body, "application/json");
    });
    s.Post("/post/vorlix/score/", [read](const httplib::Request& req, httplib::Response& res) {
        read(req);
        res.set_content("{\"status\":\"ok\"}", "application/json");
    });
    s.Get(R"(/get/vorlix/webviewleaderboard/alltime/.*)", [read](const httplib::Request& req, httplib::Response& res) {
        read(req);
        res.set_content("<html><body><h1>Leaderboard</h1></body></html>", "text/html");
    });
    s.set_error_handler([read](const httplib::Request& req, httplib::Response& res) {
        if (!res.has_header(kTaken)) read(req);
    });
    s.set_read_timeout(2, 0);
    s.set_write_timeout(2, 0);
    port_ = s.bind_to_any_port("127.0.0.1");
    // Back to 0, so base() gets no negative port and start() can be tried again.
    if (port_ <= 0) {
        port_ = 0;
        return false;
    }
    // The captured reference stays valid because the destructor joins this thread before server_
    // is destroyed.
    thread_ = std::thread([&s] { s.listen_after_bind(); });
    // Stopping works only once it listens: wait for that (a few ms at most).
    for (int i = 0; i < 2000 && !s.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s.is_running();
}

} // namespace scenario
