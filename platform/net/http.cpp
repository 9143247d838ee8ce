/*
 * Keeps requests in memory and lets the caller answer them by index: `requests_` and `handlers_`
 * grow in step, `answer` moves a handler to `ready_`, and `poll` posts those to the queue.
 */
#include "platform/net/http.hpp"

#include "platform/event_queue.hpp"

#include <algorithm>

namespace platform {

bool RecordingHttpClient::send(const HttpRequest& request, Handler onDone)
{
    if (refuse_) return false;
    requests_.push_back(request);
    handlers_.push_back(std::move(onDone));
    return true;
}

size_t RecordingHttpClient::inFlight() const
{
    return static_cast<size_t>(std::count_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return static_cast<bool>(h); }));
}

bool RecordingHttpClient::answer(size_t index, HttpReply reply)
{
    if (index >= handlers_.size() || !handlers_[index]) return false;
    ready_.emplace_back(std::move(handlers_[index]), std::move(reply));
    // An empty handler marks the request as answered; a moved-from function need not be empty.
    handlers_[index] = nullptr;
    return true;
}

void RecordingHttpClient::poll(EventQueue& queue)
{
    auto ready = std::move(ready_);
    ready_.clear();
    for (auto& [handler, reply] : ready) {
        queue.post([handler = std::move(handler), reply = std::move(reply)] { handler(reply); });
    }
}

} // namespace platform
