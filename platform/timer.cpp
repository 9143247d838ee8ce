/*
 * Counts ticks against a clock in microseconds. start() sets a due time and hands the timer to its
 * scheduler, whose fireDue() calls fire() on the earliest due timer until none is left. Pins on
 * owners are moved to a local list before release, because an owner's destructor may call back
 * into the timer.
 */
#include "platform/timer.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// At least 1000 us, so a delay of 0 or below still moves the due time on and the loop in fireDue()
// can end: 0.4 ms becomes 1000, 2.5 ms becomes 2500.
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
    listeners_.push_back({key, std::make_shared<Slot>(Slot{std::move(handler)}), {}, false, nullptr});
}

void Timer::onTick(const std::string& key, Handler handler, std::weak_ptr<void> owner)
{
    for (auto& l : listeners_) {
        if (l.key == key) return;
    }
    // A running timer took its pins in start(), so a late listener has to take its own here.
    std::shared_ptr<void> pin = running_ ? owner.lock() : nullptr;
    listeners_.push_back(
        {key, std::make_shared<Slot>(Slot{std::move(handler)}), std::move(owner), true, std::move(pin)});
}

void Timer::removeTick(const std::string& key)
{
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->key == key) {
            // Copies of the listener share this slot, so a tick in progress sees the flag and
            // skips the handler.
            it->slot->removed = true;
            auto pin = std::move(it->pin); // released after the list is consistent again
            listeners_.erase(it);
            return;
        }
    }
}

std::vector<std::shared_ptr<void>> Timer::unpin()
{
    std::vector<std::shared_ptr<void>> pins;
    for (auto& l : listeners_) {
        if (l.pin) pins.push_back(std::move(l.pin));
    }
    return pins;
}

void Timer::start()
{
    if (running_) return;
    if (repeat_ > 0 && count_ >= repeat_) count_ = 0;
    running_ = true;
    dueUs_ = scheduler_.nowUs() + toUs(delayMs_);
    for (auto& l : listeners_) {
        if (l.owned) l.pin = l.owner.lock();
    }
    scheduler_.add(shared_from_this());
}

void Timer::stop()
{
    if (!running_) return;
    running_ = false;
    auto pins = unpin(); // released after the scheduler lets go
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
    // Counts from the last due time, not from now: due at 1000 ms and fired at 1016 with a delay
    // of 1000, it is next due at 2000.
    dueUs_ += toUs(delayMs_);
    // The copy lets handlers add or remove listeners during the loop, and its pins hold the owners
    // until the tick ends.
    std::vector<Listener> snapshot = listeners_;
    std::vector<std::shared_ptr<void>> pins;
    if (last) {
        // Ends before the listeners run, so a listener may start it again.
        running_ = false;
        pins = unpin();
        scheduler_.remove(this);
    }
    for (auto& l : snapshot) {
        if (l.slot->removed) continue;
        if (l.owned && l.owner.expired()) continue;
        l.slot->fn(*this);
    }
}

std::shared_ptr<Timer> TimerScheduler::create(double delayMs, int repeatCount)
{
    return std::make_shared<Timer>(*this, delayMs, repeatCount);
}

TimerScheduler::~TimerScheduler()
{
    // Timers still held elsewhere end stopped and let go of their owners, so
    // that a later stop() on them is harmless.
    auto running = std::move(running_);
    running_.clear();
    std::vector<std::shared_ptr<void>> pins;
    for (auto& t : running) {
        t->running_ = false;
        for (auto& p : t->unpin()) pins.push_back(std::move(p));
    }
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
    // Searches afresh after each tick, since handlers may start or stop timers. At 200, one
    // timer's ticks due at 100 and 200 and another's at 150 fire as 100, 150, 200.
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
