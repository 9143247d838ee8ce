#include "platform/timer.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
int64_t toUs(double ms) { return std::max<int64_t>(1000, std::llround(ms * 1000.0)); }
} // namespace

Timer::Timer(TimerScheduler& scheduler, double delayMs, int repeatCount)
    : scheduler_(scheduler), delayMs_(delayMs), repeat_(repeatCount)
{
}

void Timer::onTick(const std::string& key, Handler handler)
{
    for (auto& l : listeners_) {
        if (l.key == key) return;
    }
    listeners_.push_back({key, std::make_shared<Handler>(std::move(handler)), {}, false});
}

void Timer::onTick(const std::string& key, Handler handler, std::weak_ptr<void> owner)
{
    for (auto& l : listeners_) {
        if (l.key == key) return;
    }
    if (running_) {
        if (auto p = owner.lock()) pins_.push_back(p);
    }
    listeners_.push_back({key, std::make_shared<Handler>(std::move(handler)), std::move(owner), true});
}

void Timer::removeTick(const std::string& key)
{
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->key == key) {
            *it->handler = nullptr;
            listeners_.erase(it);
            return;
        }
    }
}

void Timer::start()
{
    if (running_) return;
    if (repeat_ > 0 && count_ >= repeat_) count_ = 0;
    running_ = true;
    dueUs_ = scheduler_.nowUs() + toUs(delayMs_);
    for (auto& l : listeners_) {
        if (l.owned) {
            if (auto p = l.owner.lock()) pins_.push_back(p);
        }
    }
    scheduler_.add(shared_from_this());
}

void Timer::stop()
{
    if (!running_) return;
    running_ = false;
    auto pins = std::move(pins_); // released after the scheduler lets go
    pins_.clear();
    scheduler_.remove(this);
}

void Timer::reset()
{
    stop();
    count_ = 0;
}

void Timer::setDelay(double ms) { delayMs_ = ms; }

void Timer::fire()
{
    auto keep = shared_from_this();
    ++count_;
    bool last = repeat_ > 0 && count_ >= repeat_;
    dueUs_ += toUs(delayMs_);
    std::vector<Listener> snapshot = listeners_;
    if (last) {
        // Ends before the listeners run, so a listener may start it again.
        running_ = false;
        auto pins = std::move(pins_);
        pins_.clear();
        scheduler_.remove(this);
        for (auto& l : snapshot) {
            if (!*l.handler) continue;
            if (l.owned && l.owner.expired()) continue;
            (*l.handler)(*this);
        }
        return;
    }
    for (auto& l : snapshot) {
        if (!*l.handler) continue;
        if (l.owned && l.owner.expired()) continue;
        (*l.handler)(*this);
    }
}

std::shared_ptr<Timer> TimerScheduler::create(double delayMs, int repeatCount)
{
    return std::make_shared<Timer>(*this, delayMs, repeatCount);
}

void TimerScheduler::add(const std::shared_ptr<Timer>& t)
{
    t->startSeq_ = ++seq_;
    running_.push_back(t);
}

void TimerScheduler::remove(Timer* t)
{
    std::erase_if(running_, [t](const std::shared_ptr<Timer>& p) { return p.get() == t; });
}

void TimerScheduler::fireDue()
{
    for (;;) {
        std::shared_ptr<Timer> next;
        for (auto& t : running_) {
            if (t->dueUs_ > nowUs_) continue;
            if (!next || t->dueUs_ < next->dueUs_ ||
                (t->dueUs_ == next->dueUs_ && t->startSeq_ < next->startSeq_)) {
                next = t;
            }
        }
        if (!next) return;
        next->fire();
    }
}

} // namespace platform
