/*
 * Keeps scheduled notifications in memory and hands the due ones to the handler through the event
 * queue. Time moves only through poll, which removes or reschedules what is due before posting it.
 * Queued deliveries share the handler slot, so they use whichever handler is set when they run.
 */
#include "platform/standin/local_notifications.hpp"

#include "platform/event_queue.hpp"

#include <algorithm>

namespace platform {

namespace {
bool dueBefore(const auto& a, const auto& b)
{
    // Equal times fall back to scheduling order, which std::sort alone would not preserve.
    if (a.n.firstAt != b.n.firstAt) return a.n.firstAt < b.n.firstAt;
    return a.seq < b.seq;
}
} // namespace

void StandInNotifications::schedule(const LocalNotification& n)
{
    // Keeps ids unique; the replacement gets a new sequence number and goes behind others due at
    // the same time.
    cancel(n.id);
    entries_.push_back({n, nextSeq_++});
}

void StandInNotifications::cancel(int id)
{
    std::erase_if(entries_, [id](const Entry& e) { return e.n.id == id; });
}

void StandInNotifications::onReceived(std::function<void(const LocalNotification&)> handler)
{
    *handler_ = std::move(handler);
}

std::vector<LocalNotification> StandInNotifications::scheduled() const
{
    auto sorted = entries_;
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return dueBefore(a, b); });
    std::vector<LocalNotification> out;
    out.reserve(sorted.size());
    for (auto& e : sorted) out.push_back(e.n);
    return out;
}

std::vector<LocalNotification> StandInNotifications::poll(DateTime now, EventQueue& queue)
{
    std::vector<Entry> due;
    std::vector<Entry> kept;
    for (auto& e : entries_) {
        (e.n.firstAt <= now ? due : kept).push_back(e);
    }
    if (due.empty()) return {};
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return dueBefore(a, b); });

    std::vector<LocalNotification> delivered;
    for (auto& e : due) {
        // Copied before the time moves on, so the handler sees the occurrence that fell due.
        delivered.push_back(e.n);
        if (e.n.repeatMs > 0) {
            // Next occurrence strictly after `now`.
            int64_t late = now.epochMs - e.n.firstAt.epochMs;
            // First at 1000, repeating every 500, polled at 2300: 1300 late gives 2 + 1 steps, so
            // 2500. Missed occurrences are merged into one delivery.
            e.n.firstAt.epochMs += (late / e.n.repeatMs + 1) * e.n.repeatMs;
            kept.push_back(e);
        }
    }
    entries_ = std::move(kept);

    for (auto& n : delivered) {
        queue.post([handler = handler_, n] {
            auto h = *handler; // the handler may replace itself
            if (h) h(n);
        });
    }
    return delivered;
}

} // namespace platform

namespace platform {

// Bypasses the schedule: nothing is added, removed or moved.
void StandInNotifications::deliverNow(const LocalNotification& n, EventQueue& queue)
{
    queue.post([handler = handler_, n] {
        auto h = *handler;
        if (h) h(n);
    });
}

} // namespace platform
