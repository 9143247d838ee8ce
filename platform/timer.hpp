#pragma once
// Timers with a delay and a repeat count, driven by the platform clock.
// Rules: start() on a running timer does nothing; stop() keeps the tick count;
// reset() stops and sets the count to 0; a timer that ran out of repeats starts
// again from 0. Several ticks fire in one frame when due, in due order. A
// running timer is kept alive by its scheduler and keeps the owners of its
// listeners alive; a stopped one holds them only weakly. A timer that outlives
// its scheduler ends stopped; it must not be started again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TimerScheduler;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Handler = std::function<void(Timer&)>;

    Timer(TimerScheduler& scheduler, double delayMs, int repeatCount);

    // Adds a tick listener; the same key twice is one registration. With an
    // owner, the listener is skipped once the owner has gone.
    void onTick(const std::string& key, Handler handler);
    void onTick(const std::string& key, Handler handler, std::weak_ptr<void> owner);
    void removeTick(const std::string& key);

    void start();
    void stop();
    void reset();
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    int repeatCount() const { return repeat_; }
    double delay() const { return delayMs_; }
    // Takes effect at the next start (and for the next tick when running).
    void setDelay(double ms);
    void setRepeatCount(int n) { repeat_ = n; }

private:
    friend class TimerScheduler;
    // A registered handler; a tick holds the slots it calls, so a listener
    // removed during the tick (even by itself) stays intact until the tick ends.
    struct Slot {
        Handler fn;
        bool removed = false;
    };
    struct Listener {
        std::string key;
        std::shared_ptr<Slot> slot;
        std::weak_ptr<void> owner;
        bool owned = false;
        std::shared_ptr<void> pin; // the owner, held while the timer runs
    };
    void fire();
    // Takes the owners' pins out of the listeners (released by the caller).
    std::vector<std::shared_ptr<void>> unpin();

    TimerScheduler& scheduler_;
    double delayMs_;
    int repeat_;
    int count_ = 0;
    bool running_ = false;
    int64_t dueUs_ = 0;
    uint64_t startSeq_ = 0;
    std::vector<Listener> listeners_;
};

// Owns the running timers and fires the due ones.
class TimerScheduler {
public:
    explicit TimerScheduler(const int64_t& nowUs) : nowUs_(nowUs) {}
    ~TimerScheduler();
    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;
    std::shared_ptr<Timer> create(double delayMs, int repeatCount);
    // Fires every tick that is due at the current time, in due order (ties in
    // start order).
    void fireDue();
    int64_t nowUs() const { return nowUs_; }
    size_t runningCount() const { return running_.size(); }

private:
    friend class Timer;
    void add(const std::shared_ptr<Timer>& t);
    void remove(Timer* t);

    const int64_t& nowUs_;
    uint64_t seq_ = 0;
    std::vector<std::shared_ptr<Timer>> running_;
};

} // namespace platform
