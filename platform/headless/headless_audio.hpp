#pragma once
// Timing-only audio: no samples are played, but every play lasts exactly as
// long as its sound, so completions arrive when they would on a device. Used by
// tests, by headless runs and by the desktop backend when there is no sound card.
#include "platform/audio.hpp"
#include "platform/recent.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace platform {

class Log;
class SoundLibrary;

// A play that can be stopped, and whose completion (once posted) is dropped
// when it was stopped before the queue ran it. Shared by the audio backends.
class TrackedChannel : public SoundChannel {
public:
    void stop() override;
    bool playing() const override { return state_ == State::Playing; }
    bool stopped() const { return state_ == State::Stopped; }

    // Backends: the sound of `channel` has reached its end; posts its completion
    // (nothing when it was stopped or has already ended).
    static void finish(const std::shared_ptr<TrackedChannel>& channel, EventQueue& queue);

private:
    enum class State { Playing, Ended, Stopped };
    State state_ = State::Playing;
};

// `Audio` on the platform clock only. The clock is the last `nowMs` given to
// `poll` (0 before the first poll); a play ends `duration` seconds after it.
class HeadlessAudio : public Audio {
public:
    // Both must outlive the audio.
    HeadlessAudio(const SoundLibrary& library, Log& log);

    std::shared_ptr<SoundChannel> play(const std::string& name) override;
    bool hasSound(const std::string& name) const override;
    double duration(const std::string& name) const override;
    void setGlobalVolume(double volume) override; // clamped to 0..1
    double globalVolume() const override { return volume_; }
    // Posts the completion of every play whose end is at or before `nowMs`, in
    // end-time order (plays ending together in play order), each exactly once.
    void poll(double nowMs, EventQueue& queue) override;

    // The successful plays, for tests: the recent ones in order (numbered from
    // the first play), and how many of each sound since the start.
    struct Play {
        std::string name;
        double atMs = 0.0;
    };
    static constexpr size_t kKeptPlays = 1024;
    const RecentHistory<Play>& plays() const { return plays_; }
    int playCount(const std::string& name) const;
    double nowMs() const { return nowMs_; }
    // Plays that have neither ended nor been stopped.
    std::size_t activeCount() const;
    // Whether some play of the named sound has neither ended nor been stopped.
    bool playing(const std::string& name) const;

private:
    const SoundLibrary& library_;
    Log& log_;
    double volume_ = 1.0;
    double nowMs_ = 0.0;
    uint64_t nextSeq_ = 0;
    struct Pending {
        std::shared_ptr<TrackedChannel> channel;
        std::string name;
    };
    // Keyed by (end time, play order); stopped plays are dropped when reached.
    std::map<std::pair<double, uint64_t>, Pending> pending_;
    RecentHistory<Play> plays_{kKeptPlays};
    std::map<std::string, int> playCounts_;
};

} // namespace platform
