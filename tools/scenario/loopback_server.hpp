#pragma once
// A stand-in score service on 127.0.0.1 for tests: answers the rank query,
// the score submission and the leaderboard page, and records every request.
// It listens only on the loopback address, on a free port, in a thread of its
// own, and stops when destroyed, at once: a reply held back is dropped.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace scenario {

class LoopbackScoreServer {
public:
    // One request as the server read it.
    struct Request {
        std::string method;
        std::string path;                          // as sent, still encoded
        std::map<std::string, std::string> fields; // decoded form fields
        std::string body;                          // the raw body
    };

    LoopbackScoreServer();
    ~LoopbackScoreServer();
    LoopbackScoreServer(const LoopbackScoreServer&) = delete;
    LoopbackScoreServer& operator=(const LoopbackScoreServer&) = delete;

    // Starts listening; false when no port could be had.
    bool start();
    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string base() const;

    // The rank query's reply (default: status 200, body "7"), sent after `delay`.
    void setRankReply(int status, std::string body, std::chrono::milliseconds delay = {});
    std::vector<Request> requests() const;
    size_t requestCount() const;

private:
    void record(Request r);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_; // ends a held-back reply when the server stops
    bool stopping_ = false;
    std::vector<Request> requests_;
    int rankStatus_ = 200;
    std::string rankBody_ = "7";
    std::chrono::milliseconds rankDelay_{0};
};

} // namespace scenario
