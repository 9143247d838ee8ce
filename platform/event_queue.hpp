#pragma once
// The UI thread's queue of pending work: taps, keys, app events and the
// completions that backends post. Drained once per frame, in arrival order.
// `post` may be called from any thread; `drain` only from the UI thread.
#include <deque>
#include <functional>
#include <mutex>

namespace platform {

class EventQueue {
public:
    void post(std::function<void()> work)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(work));
    }

    // Runs what was queued before the call; work posted while draining waits
    // for the next frame.
    void drain()
    {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& work : batch) {
            work();
        }
    }

    bool empty() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return pending_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};

} // namespace platform
