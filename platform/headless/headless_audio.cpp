/*
 * Keeps sounds on a timetable without voicing them: a play is filed under its computed end time,
 * and `poll` advances the clock and takes out the plays that are due. Those go through
 * `TrackedChannel::finish`, which posts the completion to the event queue instead of running it on
 * the spot. `SdlAudio` ends its mixer plays through the same `finish`.
 */
#include "platform/headless/headless_audio.hpp"

#include "platform/audio/sound_library.hpp"
#include "platform/event_queue.hpp"
#include "platform/log.hpp"

#include <algorithm>

namespace platform {

void TrackedChannel::stop()
{
    // A completion already posted but not yet run is cancelled as well.
    state_ = State::Stopped;
}

void TrackedChannel::finish(const std::shared_ptr<TrackedChannel>& channel, EventQueue& queue)
{
    if (channel->state_ != State::Playing) {
        return;
    }
    // Leaving Playing before the post makes a repeated finish return early.
    channel->state_ = State::Ended;
    // The captured pointer keeps the channel alive until the queue drains.
    queue.post([channel] {
        if (!channel->stopped()) {
            channel->deliverCompletion();
        }
    });
}

HeadlessAudio::HeadlessAudio(const SoundLibrary& library, Log& log) : library_(library), log_(log) {}

std::shared_ptr<SoundChannel> HeadlessAudio::play(const std::string& name)
{
    if (!library_.has(name)) {
        log_.debug("audio: no sound named \"" + name + "\"");
        return nullptr;
    }
    auto channel = std::make_shared<TrackedChannel>();
    // Time runs from the last poll: a 0.5 s sound played after a poll at 1000 ends at 1500, so a
    // poll at 1516 finishes it.
    const double endMs = nowMs_ + library_.duration(name) * 1000.0;
    // The sequence number keeps plays with equal end times apart.
    pending_.emplace(std::make_pair(endMs, nextSeq_++), Pending{channel, name});
    plays_.add(Play{name, nowMs_});
    ++playCounts_[name];
    return channel;
}

int HeadlessAudio::playCount(const std::string& name) const
{
    auto it = playCounts_.find(name);
    return it == playCounts_.end() ? 0 : it->second;
}

bool HeadlessAudio::hasSound(const std::string& name) const
{
    return library_.has(name);
}

double HeadlessAudio::duration(const std::string& name) const
{
    return library_.duration(name);
}

void HeadlessAudio::setGlobalVolume(double volume)
{
    volume_ = volume >= 0.0 ? std::min(volume, 1.0) : 0.0; // NaN counts as 0
}

void HeadlessAudio::poll(double nowMs, EventQueue& queue)
{
    nowMs_ = nowMs;
    while (!pending_.empty() && pending_.begin()->first.first <= nowMs) {
        auto channel = std::move(pending_.begin()->second.channel);
        pending_.erase(pending_.begin());
        TrackedChannel::finish(channel, queue);
    }
}

std::size_t HeadlessAudio::activeCount() const
{
    // Stopped plays stay in `pending_` until their end time, so its size alone would count too
    // many.
    return static_cast<std::size_t>(std::count_if(pending_.begin(), pending_.end(),
                                                  [](const auto& p) { return p.second.channel->playing(); }));
}

bool HeadlessAudio::playing(const std::string& name) const
{
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const auto& p) { return p.second.name == name && p.second.channel->playing(); });
}

} // namespace platform
