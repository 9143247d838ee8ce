#pragma once
// Local notifications without an operating system behind them: the desktop
// and the test backend keep the schedule here and deliver what falls due when
// polled with the calendar's time.
#include "platform/services.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class EventQueue;

// Keeps the schedule; `poll` raises the received event for what fell due.
// Nothing is ever delivered inside `schedule` or `cancel`.
class StandInNotifications final : public LocalNotifications {
public:
    explicit StandInNotifications(bool supported = true) : supported_(supported) {}

    bool supported() const override { return supported_; }
    void setSupported(bool on) { supported_ = on; }
    void registerForNotifications() override { ++registerCalls_; }
    int registerCalls() const { return registerCalls_; }

    void schedule(const LocalNotification& n) override;
    void cancel(int id) override;
    void onReceived(std::function<void(const LocalNotification&)> handler) override;
    // Pending notifications in due order, each with its next time in `firstAt`.
    std::vector<LocalNotification> scheduled() const override;

    // Posts the received event to `queue` for every notification due at or
    // before `now`, in due order (equal times in scheduling order), and returns
    // them. A once-only notification is then dropped; a repeating one moves to
    // its first time after `now` (one delivery per poll even when several
    // repeats were missed, as a phone shows one banner).
    std::vector<LocalNotification> poll(DateTime now, EventQueue& queue);
    // Raises the received event for `n` now, as when the app is opened from it
    // (delivered through the queue, like every other event).
    void deliverNow(const LocalNotification& n, EventQueue& queue);

private:
    struct Entry {
        LocalNotification n;
        uint64_t seq = 0; // scheduling order, for ties
    };
    using Handler = std::function<void(const LocalNotification&)>;

    bool supported_;
    int registerCalls_ = 0;
    uint64_t nextSeq_ = 0;
    std::vector<Entry> entries_;
    // Shared with posted work, so a delivery drained late reaches the current
    // handler and never a destroyed object.
    std::shared_ptr<Handler> handler_ = std::make_shared<Handler>();
};

} // namespace platform
